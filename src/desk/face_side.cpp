/*
 * Builds the two docks for the scanner's face and its list of transmissions, and ties them to the
 * watch. The link is given the watch as its user; what the watch reports comes back through three
 * callbacks set here, which refresh the face or hand the day's records to the list. The destructor
 * undoes this in the same order it must be kept: link first, callbacks after.
 */
#include "desk/face_side.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>

namespace veldrix::desk {

FaceSide::FaceSide(DeskLink& link, FaceServices services, QMainWindow& window, QMenu* menu,
                   QObject* parent)
    : QObject(parent), link_(link), watch_({services.pacer, services.alarm, services.wallNow}) {
    face_ = new FacePanel(watch_, link_, services.questions);
    faceDock_ = new QDockWidget(QStringLiteral("Scanner"), &window);
    // QMainWindow's saveState() and restoreState() know a dock by its object name, so a saved
    // layout depends on these names staying as they are.
    faceDock_->setObjectName(QStringLiteral("faceDock"));
    faceDock_->setWidget(face_);
    heard_ = new HeardPanel(services.files, services.fileDialog, services.questions,
                            services.startFolder, nullptr);
    heardDock_ = new QDockWidget(QStringLiteral("Heard Today"), &window);
    heardDock_->setObjectName(QStringLiteral("heardDock"));
    heardDock_->setWidget(heard_);
    // The scanner's side runs the window's height; the notes stay under the grid.
    window.setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    window.addDockWidget(Qt::RightDockWidgetArea, faceDock_);
    window.addDockWidget(Qt::RightDockWidgetArea, heardDock_);
    window.splitDockWidget(faceDock_, heardDock_, Qt::Vertical);
    // The face whole, its keypad included; the list takes what is left.
    window.resizeDocks({faceDock_, heardDock_}, {face_->sizeHint().height() + 8, 2000},
                       Qt::Vertical);

    if (menu != nullptr) {
        menu->addSeparator();
        // The dock owns this action and Qt keeps its check mark in step with the dock, also when
        // the dock is closed by its own button.
        QAction* showFace = faceDock_->toggleViewAction();
        showFace->setText(QStringLiteral("Show the Scanner's &Face"));
        showFace->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        menu->addAction(showFace);
        QAction* showHeard = heardDock_->toggleViewAction();
        showHeard->setText(QStringLiteral("Show What It &Heard"));
        showHeard->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
        menu->addAction(showHeard);
    }

    watch_.onDisplay = [this] { displayChanged(); };
    watch_.onAirChanged = [this] { face_->refresh(); };
    watch_.onHeard = [this](const monitor::Transmission& t) { heardOne(t); };
    link_.setUser(&watch_);
    face_->refresh();
}

FaceSide::~FaceSide() {
    // The link was given the address of a member, so it is withdrawn before that member goes.
    link_.setUser(nullptr);
    watch_.onDisplay = {};
    watch_.onAirChanged = {};
    watch_.onHeard = {};
}

void FaceSide::displayChanged() {
    face_->refresh();
}

void FaceSide::heardOne(const monitor::Transmission& t) {
    heard_->show(watch_.today(), watch_.todaySummary(), &t);
}

} // namespace veldrix::desk
