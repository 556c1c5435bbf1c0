#pragma once
// The scanner's side of the Desk's window: its face (the display and the keypad) and
// what it heard today, each in a dock on the right beside the grid, the watch that
// keeps them (the connection's user while it is not lent), and the Scanner menu's
// entries that show them.

#include "desk/connection_link.h"
#include "desk/face_hits.h"
#include "desk/face_panel.h"
#include "desk/face_watch.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/questions.h"

#include <QObject>

class QDockWidget;
class QMainWindow;
class QMenu;

namespace veldrix::desk {

struct FaceServices {
    Pacer& pacer;
    Alarm& alarm;
    std::function<monitor::Stamp()> wallNow;
    Questions& questions;
    Files& files;
    FileDialog& fileDialog;
    std::string startFolder; // where the log's dialog starts
};

class FaceSide : public QObject {
    Q_OBJECT

public:
    // Docks the face and the hit list on `window`, their entries at the end of `menu`.
    FaceSide(DeskLink& link, FaceServices services, QMainWindow& window, QMenu* menu,
             QObject* parent = nullptr);
    ~FaceSide() override;
    FaceSide(const FaceSide&) = delete;
    FaceSide& operator=(const FaceSide&) = delete;

    ScannerWatch& watch() { return watch_; }
    FacePanel* face() const { return face_; }
    HeardPanel* heard() const { return heard_; }
    QDockWidget* faceDock() const { return faceDock_; }
    QDockWidget* heardDock() const { return heardDock_; }

private:
    void displayChanged();
    void heardOne(const monitor::Transmission& t);

    DeskLink& link_;
    ScannerWatch watch_;
    FacePanel* face_ = nullptr;
    HeardPanel* heard_ = nullptr;
    QDockWidget* faceDock_ = nullptr;
    QDockWidget* heardDock_ = nullptr;
};

} // namespace veldrix::desk
