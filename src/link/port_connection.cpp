#include "link/port_connection.h"

#include "channels/scanner.h"
#include "link/answer_wait.h"
#include "link/commands.h"
#include "link/replies.h"

#include <string>

namespace veldrix {

PortConnection::PortConnection(LinkContext context) : c_(context) {}

void PortConnection::OnOpenClick() {
    // Our own reset of OPEN raises this handler again; that change is not a click.
    if (c_.state.OpenGuard) {
        return;
    }
    c_.console.ClearConsole();
    switch (c_.view.openValue()) {
    case 1:
        open();
        break;
    case 0:
        close();
        break;
    default:
        break;
    }
}

void PortConnection::open() {
    const unsigned attempt = ++attempt_;
    enter(LinkState::Probing);

    const commands::PortNumber number = commands::ParsePortNumber(c_.view.comPortText());
    if (number.failure) {
        errorPath(0, *number.failure);
        return;
    }
    const int port = number.value;
    if (port < scanner::kMinPort || port > scanner::kMaxPort) {
        c_.console.SetConsole("Invalid Com Port");
        resetSteps();
        return;
    }

    SerialPort& serial = c_.channel.port();
    const int baud = c_.view.baud9600Selected() ? scanner::kSlowBaud : scanner::kFastBaud;
    if (MaybeFailure failure = serial.open(port, baud)) {
        errorPath(port, *failure);
        return;
    }
    lastPort_ = port;
    // A fresh line owes nothing; answers still missing from before will not come.
    c_.channel.answers().reset();

    c_.console.ClearConsole();
    if (MaybeFailure failure = c_.channel.WriteOutput(commands::Probe() + std::string(kCrLf))) {
        // Left open, the port could never be closed again: OPEN is released and
        // every new attempt would find it busy. Close what this click opened.
        (void)serial.close();
        errorPath(port, *failure);
        return;
    }
    AnswerWait wait;
    wait.pacing = c_.pacing;
    wait.fixedPauseMs = scanner::kProbePauseMs;
    wait.complete = [this] { return replies::ProbeAnswerComplete(c_.console.ConsoleText()); };
    wait.stop = [this, attempt] { return !stillCurrent(attempt); };
    (void)WaitForAnswers(c_.pacer, c_.channel, wait);
    // During the yields the user may have released OPEN, closed the window or the
    // device may have gone: whoever ran then has already set the state.
    if (!stillCurrent(attempt)) {
        return;
    }

    if (replies::ProbeAnswered(c_.console.ConsoleText())) {
        c_.messages.inform("RADIO CONNECTED " + c_.console.ConsoleText(), MessageIcon::Information);
        // The box runs an event loop of its own; the device may vanish meanwhile.
        if (!stillCurrent(attempt)) {
            return;
        }
        enter(LinkState::Connected);
        return;
    }

    c_.messages.inform("RADIO NOT FOUND\r\nPRESS [E] FOR 2S, SPEED 19200BDS",
                       MessageIcon::Exclamation);
    if (!stillCurrent(attempt)) {
        return;
    }
    if (MaybeFailure failure = serial.close()) {
        errorPath(port, *failure);
        return;
    }
    resetSteps();
}

void PortConnection::close() {
    if (MaybeFailure failure = c_.channel.port().close()) {
        errorPath(0, *failure);
        return;
    }
    enter(LinkState::Closed);
}

void PortConnection::errorPath(int port, const Failure& failure) {
    c_.console.SetConsole("Com Port " + c_.view.portName(port) +
                          " Error: " + std::to_string(failure.number) + " " + failure.description);
    resetSteps();
}

void PortConnection::resetSteps() {
    c_.state.OpenGuard = true;
    c_.view.setOpenValue(0);
    enter(LinkState::Closed);
    c_.state.OpenGuard = false;
}

void PortConnection::enter(LinkState state) {
    state_ = state;
    c_.view.showLinkState(state);
}

bool PortConnection::stillCurrent(unsigned attempt) const {
    return state_ == LinkState::Probing && attempt == attempt_ && c_.channel.port().isOpen();
}

void PortConnection::Shutdown() {
    if (c_.view.openValue() == 1) {
        (void)c_.channel.port().close();
    }
    state_ = LinkState::Closed; // the window is going: nothing to enable
}

void PortConnection::OnDeviceLost() {
    // The port has closed itself; a dead port must never leave the panel enabled.
    resetSteps();
    c_.console.SetConsole("RADIO DISCONNECTED: the device on Com Port " +
                          c_.view.portName(lastPort_) + " is gone");
}

} // namespace veldrix
