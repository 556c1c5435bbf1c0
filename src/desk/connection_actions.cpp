/*
 * Joins the scanner link to the window's menu and status label. Connect asks for a place and hands
 * it to the link; a failure comes back through the link's news and is shown as a warning. The
 * link's changed signal drives refresh, which sets the actions and the label from the link's
 * state, so no copy of that state is kept here.
 */
#include "desk/connection_actions.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace veldrix::desk {

std::string ConnectionWords(const DeskLink& link) {
    const LinkFacts& facts = link.facts();
    // Stays empty until a speed is known, so that "at 0 baud" is not shown.
    const std::string speed = facts.baud > 0 ? " at " + std::to_string(facts.baud) + " baud" : "";
    switch (link.state()) {
    case DeskLink::State::Connecting:
        return "Scanner: connecting" + (facts.place.where.empty()
                                            ? std::string("...")
                                            : " to " + facts.place.where + "...");
    case DeskLink::State::Connected:
        return "Scanner: connected on " + facts.place.where + speed;
    case DeskLink::State::Lent:
        return "Scanner: connected on " + facts.place.where + speed + ", busy with a transfer";
    case DeskLink::State::Closed:
        break;
    }
    const LinkNews& news = link.news();
    return news.failure ? "Scanner: not connected: " + news.what
                        : std::string("Scanner: not connected");
}

ConnectionActions::ConnectionActions(DeskLink& link, ConnectionAsker& asker, Questions& questions,
                                     QMenu* menu, QLabel* label, const ConnectionWanted& initial,
                                     QObject* parent)
    : QObject(parent), link_(link), asker_(asker), questions_(questions), label_(label),
      offered_(initial) {
    connect_ = new QAction(QStringLiteral("C&onnect..."), this);
    connect_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect_->setStatusTip(QStringLiteral("Where the scanner is: a port, a device or a network "
                                          "address, and the speed"));
    disconnect_ = new QAction(QStringLiteral("&Disconnect"), this);
    disconnect_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // Both actions and a separator go before the action that was first. In an empty menu `first`
    // is null, and insertAction then appends, which keeps the same order.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    menu->insertAction(first, connect_);
    menu->insertAction(first, disconnect_);
    menu->insertSeparator(first);
    QObject::connect(connect_, &QAction::triggered, this, &ConnectionActions::askAndConnect);
    QObject::connect(disconnect_, &QAction::triggered, this, [this] { link_.disconnect(); });
    QObject::connect(&link_, &DeskLink::changed, this, &ConnectionActions::refresh);
    // The signal tells only of later changes, so the state at the start is shown by hand.
    refresh();
}

void ConnectionActions::askAndConnect() {
    // The action is disabled in this state, but this method is public and can be called without
    // it.
    if (link_.state() == DeskLink::State::Connecting) {
        return;
    }
    const std::optional<ConnectionWanted> wanted = asker_.askConnection(offered_);
    if (!wanted) {
        return;
    }
    // Kept before the attempt, so after a failure the dialog offers the same values again to be
    // corrected. connectTo itself leaves offered_ alone.
    offered_ = *wanted;
    connectTo(*wanted);
}

bool ConnectionActions::connectTo(const ConnectionWanted& wanted) {
    if (link_.connectTo(wanted)) {
        return true;
    }
    const LinkNews& news = link_.news();
    if (!news.failure) {
        return false; // stopped by the user: nothing to tell
    }
    Question question;
    question.icon = Question::Icon::Warning;
    question.text = news.what;
    question.detail = news.nextStep;
    question.buttons = {"OK"};
    questions_.ask(question);
    return false;
}

void ConnectionActions::refresh() {
    const DeskLink::State state = link_.state();
    connect_->setEnabled(state != DeskLink::State::Connecting);
    // Disconnect stays enabled while connecting, and both actions are enabled while the link is
    // lent to a transfer.
    disconnect_->setEnabled(state != DeskLink::State::Closed);
    if (label_ != nullptr) {
        label_->setText(QString::fromStdString(ConnectionWords(link_)));
        label_->setToolTip(QString::fromStdString(link_.news().nextStep));
    }
}

} // namespace veldrix::desk
