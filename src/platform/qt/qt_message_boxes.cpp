#include "platform/qt/qt_message_boxes.h"

#include <QMessageBox>

namespace veldrix {

namespace {

int Show(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QStringLiteral("VELDRIX"),
                    QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), buttons,
                    parent);
    // Plain text: the scanner's replies may hold '<'.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void QtMessageBoxes::inform(const std::string& text, MessageIcon icon) {
    Show(parent_,
         icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information, text,
         QMessageBox::Ok);
}

bool QtMessageBoxes::confirm(const std::string& text) {
    return Show(parent_, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

} // namespace veldrix
