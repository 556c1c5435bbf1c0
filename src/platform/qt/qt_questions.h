#pragma once
// Questions on QMessageBox, modal over a window, with buttons of their own words.

#include "platform/questions.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace veldrix {

class QtQuestions : public Questions {
public:
    // `title` is every box's title ("VELDRIX Desk").
    QtQuestions(QWidget* parent, QString title) : parent_(parent), title_(std::move(title)) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    int ask(const Question& question) override;

private:
    QPointer<QWidget> parent_;
    QString title_;
};

} // namespace veldrix
