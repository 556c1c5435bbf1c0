#pragma once
// The grid's one model: a row per channel (row r is channel r + 1), a column per part,
// over one memory image. Every change goes through the undo stack as one step, and a
// cell refuses what the scanner cannot take, keeping the reason for its tooltip.

#include "channels/memory_image.h"

#include <QAbstractTableModel>
#include <QString>
#include <QUndoStack>
#include <map>
#include <utility>
#include <vector>

namespace veldrix::desk {

class MemoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        kBank,
        kFrequency,
        kStep,
        kMode,
        kTag,
        kLockout,
        kDelay,
        kAttenuator,
        kTone,
        kTrunk,
        kRecord,
        kColumns,
    };
    // Sorts as the column's values compare, not as their texts do.
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit MemoryModel(QObject* parent = nullptr);

    const MemoryImage& image() const { return image_; }
    QUndoStack& undoStack() { return undo_; }

    // A new memory, as a file opened or the scanner read: nothing to undo.
    void reset(const MemoryImage& image);
    // Changes channels as one step that undo takes back; nothing when nothing differs.
    // True when something changed.
    bool change(const QString& what, const std::vector<ChannelChange>& changes);

    static int channelOf(int row) { return row + 1; }
    static int rowOf(int channel) { return channel - 1; }
    static bool isFlag(int column);

    // What the cell last refused, for its tooltip; empty when it took its last value.
    QString refusal(int channel, int column) const;

    // Cells that differ from the scanner, by channel and column, each with its note for
    // the tooltip; marked until the next comparison, a new memory, or a change of the
    // channel. None: none marked.
    void setMarks(std::map<int, std::map<int, QString>> marks);
    QString mark(int channel, int column) const;
    int markedCells() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes a cell's text (EditRole) or a flag (CheckStateRole) by the cell rules;
    // false, with refused() told the reason, when they refuse it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void refused(int channel, const QString& reason);
    void noted(int channel, const QString& note);

private:
    friend class ChannelsCommand;
    // Puts the channels in place and tells the views; for the undo stack's commands.
    void apply(const std::vector<ChannelChange>& changes);
    QString cellText(const MemoryChannel& channel, int column) const;
    void refuse(int channel, int column, const QString& reason);

    MemoryImage image_;
    QUndoStack undo_;
    std::map<std::pair<int, int>, QString> refusals_; // (channel, column) -> why
    std::map<int, std::map<int, QString>> marks_;
};

} // namespace veldrix::desk
