#pragma once
// What the scanner heard today, beside its face: the hit list (the monitor's records,
// the newest first), the count and airtime of each channel, the day's picture (the one
// veldrix-cli activity --svg draws), and the switch that writes the log.

#include "desk/face_log.h"
#include "monitor/activity_picture.h"
#include "monitor/summary.h"
#include "monitor/transmission.h"
#include "platform/file_dialog.h"
#include "platform/questions.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace veldrix::desk {

// The records, the newest in the first row.
class HitsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kStart, kChannel, kTag, kFrequency, kSeconds, kLevel, kColumns };
    explicit HitsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The list as it is now: one record more at its end, or another list (a new day).
    void show(const std::vector<monitor::Transmission>& records);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<monitor::Transmission> records_; // oldest first
};

// A row a channel: transmissions, airtime, first and last heard, the longest.
class TodayModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kChannel, kFrequency, kHeard, kAirtime, kFirst, kLast, kLongest, kColumns };
    explicit TodayModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void show(const monitor::Summary& summary);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<monitor::ChannelSummary> rows_;
};

// The day's picture, drawn from the model activity --svg draws.
class ActivityView : public QWidget {
    Q_OBJECT

public:
    explicit ActivityView(QWidget* parent = nullptr);
    void show(const std::vector<monitor::Transmission>& records);
    const monitor::ActivityPicture& picture() const { return picture_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    monitor::ActivityPicture picture_;
    bool empty_ = true;
};

class HeardPanel : public QWidget {
    Q_OBJECT

public:
    HeardPanel(Files& files, FileDialog& dialog, Questions& questions, std::string startFolder,
               QWidget* parent = nullptr);
    ~HeardPanel() override;

    // Today's records and their summary as they are now; `added`: the newest was just
    // heard, and goes into the log when it is on.
    void show(const std::vector<monitor::Transmission>& today, const monitor::Summary& summary,
              const monitor::Transmission* added);

    QTabWidget* tabs() const { return tabs_; }
    QTableView* hits() const { return hits_; }
    QTableView* channels() const { return channels_; }
    ActivityView* picture() const { return picture_; }
    QCheckBox* logSwitch() const { return log_; }
    QLabel* logState() const { return logState_; }
    HitLog& log() { return hitLog_; }

private:
    void switchLog(bool on);
    void chooseLog();
    void refreshLog();
    void tell(const std::string& what, const std::string& detail = {});

    Files& files_;
    FileDialog& dialog_;
    Questions& questions_;
    std::string startFolder_;
    HitLog hitLog_;
    std::string logPath_;
    HitsModel hitsModel_;
    TodayModel todayModel_;
    QTabWidget* tabs_ = nullptr;
    QTableView* hits_ = nullptr;
    QTableView* channels_ = nullptr;
    ActivityView* picture_ = nullptr;
    QCheckBox* log_ = nullptr;
    QPushButton* choose_ = nullptr;
    QLabel* logState_ = nullptr;
    QLabel* totals_ = nullptr;
};

} // namespace veldrix::desk
