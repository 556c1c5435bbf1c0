#pragma once
// Message boxes on QMessageBox, titled "VELDRIX", modal over the window.

#include "platform/message_boxes.h"

#include <QPointer>
#include <QWidget>

namespace veldrix {

class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent) : parent_(parent) {}
    // The window exists only after the services it is built from.
    void setParent(QWidget* parent) { parent_ = parent; }

    void inform(const std::string& text, MessageIcon icon) override;
    void informAboutFile(const std::string& path, const std::string& text,
                         MessageIcon icon) override;
    bool confirm(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace veldrix
