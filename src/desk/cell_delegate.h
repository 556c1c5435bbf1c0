#pragma once
// The grid's editors: a line for the frequency and the tag (the tag in capitals as it
// is typed), a chooser for the mode, the delay and the tone. Enter or Tab on a value
// the cell refuses keeps the editor open with the text as typed, so that it can be
// mended; the model says why.

#include <QStyledItemDelegate>

namespace veldrix::desk {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

} // namespace veldrix::desk
