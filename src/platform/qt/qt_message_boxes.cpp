/*
 * Every box goes through Show, which returns only once the box is answered; its nested event loop
 * keeps handling other events meanwhile.
 */
#include "platform/qt/qt_message_boxes.h"

#include <QFile>
#include <QMessageBox>

namespace veldrix {

namespace {

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    return icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information;
}

int Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QStringLiteral("VELDRIX"), text, buttons, parent);
    // Plain text: the scanner's replies may hold '<'.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void QtMessageBoxes::inform(const std::string& text, MessageIcon icon) {
    Show(parent_, BoxIcon(icon), Latin1(text), QMessageBox::Ok);
}

// Path and text are joined only after decoding, because their encodings can differ: the bytes C3
// A9 are one letter in a UTF-8 path but two in Latin-1.
void QtMessageBoxes::informAboutFile(const std::string& path, const std::string& text,
                                     MessageIcon icon) {
    Show(parent_, BoxIcon(icon), QFile::decodeName(QByteArray::fromStdString(path)) + Latin1(text),
         QMessageBox::Ok);
}

bool QtMessageBoxes::confirm(const std::string& text) {
    // Closing the box counts as Cancel, its escape button, so only OK gives true.
    return Show(parent_, QMessageBox::Question, Latin1(text),
                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace veldrix
