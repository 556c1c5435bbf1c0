/*
 * Shows a question in a modal QMessageBox with one button for each of its texts, and returns the
 * index of the button pressed, or question.escape when none of them was.
 */
#include "platform/qt/qt_questions.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace veldrix {

namespace {

QMessageBox::Icon BoxIcon(Question::Icon icon) {
    switch (icon) {
    case Question::Icon::Warning:
        return QMessageBox::Warning;
    case Question::Icon::Information:
        return QMessageBox::Information;
    case Question::Icon::Question:
        break;
    }
    return QMessageBox::Question;
}

} // namespace

int QtQuestions::ask(const Question& question) {
    QMessageBox box(BoxIcon(question.icon), title_, QString::fromStdString(question.text),
                    QMessageBox::NoButton, parent_);
    // Plain text: names of files and tags may hold '<'.
    box.setTextFormat(Qt::PlainText);
    if (!question.detail.empty()) {
        box.setInformativeText(QString::fromStdString(question.detail));
    }
    std::vector<QPushButton*> buttons;
    for (std::size_t i = 0; i < question.buttons.size(); ++i) {
        // An escape index that fits no button, such as -1, leaves the box without an escape button
        // set here.
        const bool escape = static_cast<int>(i) == question.escape;
        QPushButton* button =
            box.addButton(QString::fromStdString(question.buttons[i]),
                          escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        buttons.push_back(button);
        if (escape) {
            box.setEscapeButton(button);
        }
    }
    if (!buttons.empty()) {
        // Enter presses the first button, so the order of the texts also chooses the default.
        box.setDefaultButton(buttons.front());
    }
    // The value exec() returns is no index for buttons added by text, so the pressed one is found
    // by its pointer.
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) {
            return static_cast<int>(i);
        }
    }
    return question.escape;
}

} // namespace veldrix
