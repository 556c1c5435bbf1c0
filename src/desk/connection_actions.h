#pragma once
// The connection in the Desk's window: Connect (the dialog, then the connection) and
// Disconnect in the Scanner menu, the status line's word on the connection, and a
// failure told in a box with what was done and what to do next.

#include "desk/connection_dialog.h"
#include "desk/connection_link.h"
#include "platform/questions.h"

#include <QObject>

class QAction;
class QLabel;
class QMenu;

namespace veldrix::desk {

class ConnectionActions : public QObject {
    Q_OBJECT

public:
    // `initial`: what the dialog offers first (the command line's connection, or what
    // veldrix-cli remembers). The actions go at the top of `menu`.
    ConnectionActions(DeskLink& link, ConnectionAsker& asker, Questions& questions, QMenu* menu,
                      QLabel* label, const ConnectionWanted& initial, QObject* parent = nullptr);

    // Asks where the scanner is, then connects there.
    void askAndConnect();
    // Connects to `wanted` without asking; a failure is told as after the dialog.
    bool connectTo(const ConnectionWanted& wanted);

    // Connects where the dialog would offer first, without asking.
    bool connectOffered() { return connectTo(offered_); }

    QAction* connectAction() const { return connect_; }
    QAction* disconnectAction() const { return disconnect_; }

private:
    void refresh();

    DeskLink& link_;
    ConnectionAsker& asker_;
    Questions& questions_;
    QLabel* label_;
    QAction* connect_ = nullptr;
    QAction* disconnect_ = nullptr;
    ConnectionWanted offered_;
};

// "Scanner: connected on port 3 (/dev/ttyUSB0) at 9600 baud", as the status line says it.
std::string ConnectionWords(const DeskLink& link);

} // namespace veldrix::desk
