/*
 * Collects Qt's messages in gHeld from the hold until the release, which replays them in order.
 * Both calls share the globals and the one message handler of the process.
 */
#include "platform/qt/qt_display.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace veldrix {

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> gHeld;
std::string gNoDisplay;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // _Exit ends the process at once, before Qt can abort, and runs no destructors.
        std::cerr << gNoDisplay << std::flush;
        std::_Exit(1);
    }
    gHeld.push_back({type, context.category != nullptr ? context.category : "", text});
    if (type == QtFatalMsg) {
        qInstallMessageHandler(nullptr);
        qt_message_output(type, context, text);
    }
}

} // namespace

void HoldQtMessagesWhileOpening(std::string noDisplay) {
    gNoDisplay = std::move(noDisplay);
    qInstallMessageHandler(HoldMessage);
}

void ReleaseHeldQtMessages() {
    // qt_message_output goes through the installed handler, so Qt's own must be back before the
    // replay.
    qInstallMessageHandler(nullptr);
    for (const HeldMessage& held : gHeld) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    gHeld.clear();
}

} // namespace veldrix
