/*
 * Asks the Desk's target question in a modal dialog over whichever parent widget was set last.
 */
#pragma once
// The Desk's dialogs on Qt widgets.

#include "desk/desk_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace veldrix::desk {

class QtDeskDialogs : public DeskDialogs {
public:
    explicit QtDeskDialogs(QWidget* parent) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<Placement> askTarget(const TargetQuestion& question) override;

private:
    // Turns null if the widget is destroyed first; a dialog then opens without a parent.
    QPointer<QWidget> parent_;
};

} // namespace veldrix::desk
