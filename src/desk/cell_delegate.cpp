/*
 * Creates, fills and commits the editors of the grid's cells. createEditor picks a combo box or a
 * line and ties the cell to it by a persistent index kept as a property. setEditorData puts the
 * cell's text in, once per editor. From then on eventFilter handles Enter and Tab itself: it
 * offers the text to the model and closes the editor only if the model takes it. Other commits by
 * the view come through setModelData.
 */
#include "desk/cell_delegate.h"

#include "channels/memory_edits.h"
#include "desk/memory_model.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>

namespace veldrix::desk {

namespace {

constexpr const char* kIndexProperty = "veldrixCell";
constexpr const char* kFilledProperty = "veldrixFilled";

// The texts must be those the cell gives for Qt::EditRole, since setEditorData finds the current
// one by its text. The one exception is a tone with empty text, which is listed as "none".
QStringList Choices(int column, const QString& current) {
    QStringList choices;
    switch (column) {
    case MemoryModel::kMode:
        for (ChannelMode mode : kChannelModes) {
            choices << QString::fromLatin1(ModeText(mode));
        }
        break;
    case MemoryModel::kDelay:
        for (const ChannelDelay& delay : DelayChoices()) {
            choices << QString::fromLatin1(DelayText(delay));
        }
        break;
    case MemoryModel::kTone:
        for (int code : ToneCodes()) {
            const std::string text = ToneText(code);
            choices << (text.empty() ? QStringLiteral("none") : QString::fromStdString(text));
        }
        // A code the scanner gave beyond the known tones stays a choice.
        if (!current.isEmpty() && !choices.contains(current)) {
            choices << current;
        }
        break;
    default:
        break;
    }
    return choices;
}

bool Chosen(int column) {
    return column == MemoryModel::kMode || column == MemoryModel::kDelay ||
           column == MemoryModel::kTone;
}

// Turns the shown "none" back into the empty text the model uses, the reverse of what
// setEditorData does.
QString EditorText(QWidget* editor) {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        return combo->currentText() == QStringLiteral("none") ? QString() : combo->currentText();
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        return line->text();
    }
    return {};
}

} // namespace

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const int column = index.column();
    QWidget* editor = nullptr;
    if (Chosen(column)) {
        auto* combo = new QComboBox(parent);
        combo->addItems(Choices(column, index.data(Qt::EditRole).toString()));
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        if (column == MemoryModel::kTag) {
            // Capitals as they are typed: the scanner is not known to take lower case.
            connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
                // setText moves the cursor to the end, so its place is kept and put back;
                // otherwise typing in the middle of a tag would jump. setText does not emit
                // textEdited, so this does not call itself again.
                const int at = line->cursorPosition();
                line->setText(text.toUpper());
                line->setCursorPosition(at);
            });
        }
        editor = line;
    }
    const QString header =
        index.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString channel =
        index.model()->headerData(index.row(), Qt::Vertical, Qt::DisplayRole).toString();
    editor->setAccessibleName(QStringLiteral("%1 of channel %2").arg(header, channel));
    // Persistent, because rows may move or go while the editor is open, as when the view is sorted
    // or filtered again; a plain index could then name another cell.
    editor->setProperty(kIndexProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Filled once: the view fills it again whenever the cell changes, as when it marks
    // a refusal, and the text as typed must stay to be mended.
    if (editor->property(kFilledProperty).toBool()) {
        return;
    }
    editor->setProperty(kFilledProperty, true);
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A text that is not among the choices gives -1, and the first choice is shown instead.
        const int at = combo->findText(text.isEmpty() ? QStringLiteral("none") : text);
        combo->setCurrentIndex(at < 0 ? 0 : at);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    model->setData(index, EditorText(editor), Qt::EditRole);
}

// The base class would commit and close on these keys whatever setData answered, so they are
// caught before it. Other keys, Escape among them, and an editor whose cell is gone are left to
// the base class.
bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        const auto index = editor->property(kIndexProperty).value<QPersistentModelIndex>();
        if ((enter || tab) && index.isValid()) {
            // The index gives its model as const, while setData needs it writable.
            auto* model = const_cast<QAbstractItemModel*>(index.model());
            if (!model->setData(index, EditorText(editor), Qt::EditRole)) {
                return true; // refused: the text stays to be mended, the reason is said
            }
            // Enter closes the editor and stays, Tab goes on to edit the next cell, and Backtab
            // (Shift+Tab) the previous one.
            emit closeEditor(editor, enter ? QAbstractItemDelegate::SubmitModelCache
                                     : key == Qt::Key_Tab
                                         ? QAbstractItemDelegate::EditNextItem
                                         : QAbstractItemDelegate::EditPreviousItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace veldrix::desk
