// The simulated scanner's keys ("KEY") and display ("LCD"): what each key does to the
// mode, and what the display shows in each. Grounds for each are in the README's table.
#include "scanner_core.h"

#include <cstdio>

namespace veldrix::sim {

namespace {

const std::string kOk = "OK\r";
const std::string kNg = "NG\r";

constexpr int kBankSize = 50;
constexpr int kLastKey = 16; // 15 and 16 turn the knob
constexpr int kDigitKey = 2;
constexpr int kEnterKey = 4;
constexpr std::size_t kEntryLength = 8;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string ChannelText(int channel) {
    char text[16];
    std::snprintf(text, sizeof text, "C%03d", channel);
    return text;
}

} // namespace

std::string ScannerCore::key(std::string_view args) {
    // "00" .. "16", "02 5" for a digit, "H" after either for a long press.
    const std::string form(args);
    const bool held = !args.empty() && args.back() == 'H';
    if (held) {
        args.remove_suffix(1);
    }
    if (args.size() < 2 || !IsDigit(args[0]) || !IsDigit(args[1])) {
        return kNg;
    }
    const int code = (args[0] - '0') * 10 + (args[1] - '0');
    int digit = -1;
    if (code == kDigitKey) {
        if (args.size() != 4 || args[2] != ' ' || !IsDigit(args[3]) || held) {
            return kNg;
        }
        digit = args[3] - '0';
    } else if (args.size() != 2 || code > kLastKey) {
        return kNg;
    }
    lastKey_ = form;
    return press(code, digit, held);
}

std::string ScannerCore::press(int code, int digit, bool held) {
    using Mode = FrontPanel::Mode;
    if (code == kEnterKey && held) {
        // E held leaves remote mode and answers nothing.
        panel_.remote = false;
        panel_.entry.clear();
        return {};
    }
    switch (code) {
    case 0: // SCAN: from the channel it was on
        panel_.mode = Mode::Channels;
        panel_.held = false;
        panel_.entry.clear();
        scan_.startScan(current_, channels_, manual());
        break;
    case 1: { // MAN: to the channel typed, or where the scan stood
        const std::string typed = panel_.entry;
        panel_.entry.clear();
        panel_.mode = Mode::Channels;
        panel_.held = false;
        const bool number = !typed.empty() && typed.size() <= 3 &&
                            typed.find_first_not_of("0123456789") == std::string::npos;
        const int wanted = number ? std::stoi(typed) : 0;
        if (wanted >= 1 && wanted <= kChannelCount) {
            scan_.stopScan();
            selected_ = wanted;
            current_ = wanted;
        } else if (const int on = scan_.stopScan(); on > 0) {
            selected_ = on;
            current_ = on;
        }
        break;
    }
    case kDigitKey:
        if (panel_.entry.size() < kEntryLength) {
            panel_.entry += static_cast<char>('0' + digit);
        }
        break;
    case 3: // "."
        if (panel_.entry.size() < kEntryLength) {
            panel_.entry += '.';
        }
        break;
    case kEnterKey: // what E enters is not modelled: the entry is let go
        panel_.entry.clear();
        break;
    case 5: // PRI
        panel_.priority = !panel_.priority;
        break;
    case 6: { // L/O: the channel shown is locked out, or unlocked
        const int on = scan_.scanning() ? scan_.namedChannel() : selected_;
        if (on > 0) {
            Channel& slot = channels_[static_cast<std::size_t>(on - 1)];
            slot.lockout = !slot.lockout;
        }
        break;
    }
    case 7: // HOLD / up: the scan stays where it stands; in manual mode the next channel
        if (scan_.scanning()) {
            if (const int on = scan_.stopScan(); on > 0) {
                selected_ = on;
                current_ = on;
            }
            panel_.held = true;
        } else {
            moveChannel(1);
        }
        break;
    case 8: // LIMIT / down: in manual mode the channel before
        if (!scan_.scanning()) {
            moveChannel(-1);
        }
        break;
    case 9:  // SRCH
    case 10: // WX
    case 13: // TRUNK
        scan_.stopScan();
        panel_.held = false;
        panel_.mode = code == 9 ? Mode::Search : code == 10 ? Mode::Weather : Mode::Trunk;
        break;
    case 11: // MENU, and again to leave it
        panel_.mode = panel_.mode == Mode::Menu ? Mode::Channels : Mode::Menu;
        break;
    case 15: // the knob turned: a channel on, or back, in manual mode
    case 16:
        if (!scan_.scanning()) {
            moveChannel(code == 15 ? 1 : -1);
        }
        break;
    default: // SELECT and the knob's push: nothing the simulator shows
        break;
    }
    return kOk;
}

void ScannerCore::moveChannel(int by) {
    if (selected_ == 0) {
        return;
    }
    selected_ = (selected_ - 1 + by + kChannelCount) % kChannelCount + 1;
    current_ = selected_;
}

std::string ScannerCore::display(std::string_view args) {
    const DisplayShown now = shown();
    if (args.empty()) {
        return WholeDisplay(now, panel_.lastLineCr);
    }
    if (args.size() < 2 || args[0] != ' ') {
        return kNg;
    }
    const std::optional<std::string> line = DisplayField(now, args.substr(1));
    return line ? *line + '\r' : kNg;
}

DisplayShown ScannerCore::shown() const {
    using Mode = FrontPanel::Mode;
    DisplayShown s;
    const bool scanning = scan_.scanning();
    const SignalReport signal = scan_.signal(channels_, manual());
    if (scanning) {
        s.channel = scan_.namedChannel();
        s.frequency = signal.frequency;
    } else if (selected_ > 0) {
        s.channel = selected_;
        s.frequency = channel(selected_).frequency;
    } else {
        s.frequency = vfo_;
    }
    s.signalBars = BarsOfLevel(signal.level);
    const Channel* on = s.channel > 0 ? &channel(s.channel) : nullptr;
    if (scan_.stand() == Stand::Stepping) {
        s.line2 = "> SCANNING";
    } else if (on != nullptr) {
        s.line1 = on->tag;
    }
    if (panel_.mode == Mode::Menu) {
        s.line1 = "MENU";
        s.line2.clear();
    } else if (panel_.mode == Mode::Weather) {
        s.line2 = "WEATHER";
    } else if (panel_.mode == Mode::Search) {
        s.line2 = "SEARCH";
    }
    if (!panel_.entry.empty()) {
        s.line2 = panel_.entry;
    }

    auto light = [&s](std::string_view icon, bool on) {
        if (on) {
            s.light(icon);
        }
    };
    light("SCAN", scanning);
    light("HOLD", panel_.held);
    light("PRI", panel_.priority);
    light("SRCH", panel_.mode == Mode::Search);
    light("TRUNK", panel_.mode == Mode::Trunk);
    light("RMT", panel_.remote);
    light("CHAN", on != nullptr);
    light("FREQ", !scanning && selected_ == 0);
    // A channel's own attenuator and mode; tuned off the channels, the receiver's.
    const std::string& modulation = on != nullptr ? on->mode : mode_;
    light("ATT", on != nullptr ? on->attenuator : attenuator_);
    light("AM", modulation == "AM");
    light("FM", modulation == "FM" || modulation == "NFM");
    light("WFM", modulation == "WFM");
    if (on != nullptr) {
        light("DLY", on->delay);
        light("LOUT", on->lockout);
        // Codes 1-38 are CTCSS tones, 39-142 DCS codes.
        light("CTCSS", on->tone >= 1 && on->tone <= 38);
        light("DCS", on->tone >= 39 && on->tone <= 142);
    }
    for (int bank = 0; bank < kChannelCount / kBankSize; ++bank) {
        char mark = '-';
        for (int c = bank * kBankSize + 1; c <= (bank + 1) * kBankSize; ++c) {
            mark = channel(c).frequency != 0 ? '+' : mark;
        }
        const bool scanned = scanning && s.channel > 0 && (s.channel - 1) / kBankSize == bank;
        s.banks[static_cast<std::size_t>(bank)] = scanned ? '*' : mark;
    }
    return s;
}

std::string ScannerCore::shownText() const {
    using Mode = FrontPanel::Mode;
    switch (scan_.stand()) {
    case Stand::Stepping:
        return "scanning";
    case Stand::Receiving:
        return "stopped " + ChannelText(scan_.scanChannel());
    case Stand::Holding:
        return "delay " + ChannelText(scan_.scanChannel());
    case Stand::Manual:
        break;
    }
    switch (panel_.mode) {
    case Mode::Search:
        return "search";
    case Mode::Weather:
        return "weather";
    case Mode::Menu:
        return "menu";
    case Mode::Trunk:
        return "trunk";
    case Mode::Channels:
        break;
    }
    if (selected_ > 0) {
        return (panel_.held ? "hold " : "manual ") + ChannelText(selected_);
    }
    char text[24];
    std::snprintf(text, sizeof text, "tuned F%08ld", vfo_);
    return text;
}

std::string ScannerCore::shownText(const StandChange& stand) const {
    switch (stand.stand) {
    case Stand::Stepping:
        return "scanning";
    case Stand::Receiving:
        return "stopped " + ChannelText(stand.channel);
    case Stand::Holding:
        return "delay " + ChannelText(stand.channel);
    case Stand::Manual:
        break;
    }
    return shownText();
}

void ScannerCore::noteDisplay() {
    // The scan's own changes at their times, then what the display shows now.
    std::vector<DisplayChange> noted;
    for (const StandChange& stand : scan_.takeStands()) {
        noted.push_back({stand.ms, shownText(stand)});
    }
    noted.push_back({now_, shownText()});
    for (DisplayChange& change : noted) {
        if (change.text != panel_.shownText) {
            panel_.shownText = change.text;
            panel_.changes.push_back(std::move(change));
        }
    }
}

std::vector<DisplayChange> ScannerCore::takeDisplayChanges() {
    std::vector<DisplayChange> taken;
    taken.swap(panel_.changes);
    return taken;
}

} // namespace veldrix::sim
