/*
 * Turns a click on the panel into at most one command line, built by the commands functions and
 * handed to the command channel. Values are read from the view at the moment of the click, so the
 * panel keeps nothing but its context. No handler looks at an answer.
 */
#include "link/remote_panel.h"

#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "link/commands.h"

namespace veldrix {

RemotePanel::RemotePanel(LinkContext context) : c_(context) {}

void RemotePanel::OnAttClick() {
    switch (c_.view.attValue()) {
    case 1:
        c_.channel.SendCommand(commands::Attenuator(true));
        break;
    case 0:
        c_.channel.SendCommand(commands::Attenuator(false));
        break;
    default: // a greyed box is neither on nor off: send nothing
        break;
    }
}

void RemotePanel::OnModeClick(int index) {
    // An index that has no mode gives no line, and then nothing is sent.
    if (auto line = commands::Mode(index)) {
        c_.channel.SendCommand(*line);
    }
}

void RemotePanel::OnKeyClick(int index) {
    c_.channel.SendCommand(commands::Key(index));
}

void RemotePanel::OnClearClick() {
    if (c_.messages.confirm("This will clear all the radio?")) {
        c_.channel.SendCommand(commands::ClearAll());
    }
}

void RemotePanel::OnSendClick() {
    // Cleared before sending, so that text arriving for this command is not wiped.
    c_.console.ClearConsole();
    c_.channel.SendCommand(c_.view.commandText());
}

void RemotePanel::OnSetFreqClick() {
    std::string text = c_.view.freqText();
    // A comma typed as decimal point is corrected in the box, which is also saved.
    if (text.find(',') != std::string::npos) {
        text = commands::ReplaceFirstComma(text);
        c_.view.setFreqText(text);
    }
    const double mhz = LeadingNumber(text);
    // Negated as a whole so that a NaN, which fails both comparisons, is refused too; both limits
    // themselves are allowed.
    if (!(mhz >= scanner::kMinMHz && mhz <= scanner::kMaxMHz)) {
        c_.console.SetConsole("INVALID FREQUENCY");
        return;
    }
    c_.channel.SendCommand(commands::Tune(mhz));
}

void RemotePanel::OnListClick(const std::string& selectedLine) {
    if (c_.view.openValue() == 0) {
        return;
    }
    c_.channel.SendCommand(commands::SelectChannelFromListLine(selectedLine));
}

} // namespace veldrix
