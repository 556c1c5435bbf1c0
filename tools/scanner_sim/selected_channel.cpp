// The simulated scanner's commands for the selected channel's parts (lockout, delay,
// attenuator, mode) and for the reports it sends unasked. Each fact's grounds are in
// the README's table.
#include "scanner_core.h"

#include <algorithm>

namespace veldrix::sim {

namespace {

const std::string kOk = "OK\r";
const std::string kNg = "NG\r";

// The delay's times "DLN" takes, as the protocol notes give them.
constexpr std::string_view kDelayTimes[] = {"+1", "+2", "+4", "+-", "-2", "-5", "-10"};
// "AUTO" is kBandMode, so "RM AUTO" gives a channel its default back and its mode line drops out
// of the memory text.
constexpr std::string_view kModes[] = {"AM", "NFM", "FM", "WFM", "AUTO"};

// Compares the whole text: "-10" passes, while "-1", "+3" and an empty text do not.
bool IsDelayTime(std::string_view text) {
    return std::find(std::begin(kDelayTimes), std::end(kDelayTimes), text) != std::end(kDelayTimes);
}

// The size test keeps the unsigned subtraction from wrapping for four digits or more; 12 becomes
// "012".
std::string Padded(int number) {
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

} // namespace

// Searched after kCommands, so a word present in both would reach the other table's handler. The
// size in the header has to match the entries here too.
const std::array<ScannerCore::Command, 12> ScannerCore::kChannelCommands = {{
    {"LO", &ScannerCore::lockoutQuery},
    {"LON", &ScannerCore::lockoutOn},
    {"LOF", &ScannerCore::lockoutOff},
    {"DL", &ScannerCore::delayQuery},
    {"DLN", &ScannerCore::delayOn},
    {"DLF", &ScannerCore::delayOff},
    {"QUN", &ScannerCore::squelchReportsOn},
    {"QUF", &ScannerCore::squelchReportsOff},
    {"RIN", &ScannerCore::priorityReportsOn},
    {"RIF", &ScannerCore::priorityReportsOff},
    {"IDN", &ScannerCore::idReportsOn},
    {"IDF", &ScannerCore::idReportsOff},
}};

std::string FormatModeLine(int number, const Channel& channel) {
    if (channel.mode == kBandMode) {
        return {};
    }
    return "C" + Padded(number) + " RM " + channel.mode;
}

// Written even while the delay is off, since the time is remembered apart from the on/off flag,
// which the channel line carries.
std::string FormatDelayTimeLine(int number, const Channel& channel) {
    if (channel.delayTime == kDefaultDelayTime) {
        return {};
    }
    return "C" + Padded(number) + " DLN " + channel.delayTime;
}

// Writes straight into the memory it is given; loadMemory() passes its working copy, so a later
// bad line still undoes this change.
bool LoadPartLine(std::string_view line, std::array<Channel, kChannelCount>& memory) {
    //           1
    // 0123456789012
    // C001 RM NFM      C001 DLN -10
    if (line.size() < 9 || line[0] != 'C' || line[4] != ' ' ||
        !std::all_of(line.begin() + 1, line.begin() + 4,
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // Computed from the digits checked above: "C012" gives 0 + 10 + 2 = 12.
    const int number = (line[1] - '0') * 100 + (line[2] - '0') * 10 + (line[3] - '0');
    if (number < 1 || number > kChannelCount) {
        return false;
    }
    Channel& channel = memory[static_cast<std::size_t>(number - 1)];
    const std::string_view part = line.substr(5);
    // The rest of the line must equal a mode exactly, so a trailing space makes it fail.
    if (part.substr(0, 3) == "RM " &&
        std::find(std::begin(kModes), std::end(kModes), part.substr(3)) != std::end(kModes)) {
        channel.mode = std::string(part.substr(3));
        return true;
    }
    if (part.substr(0, 4) == "DLN " && IsDelayTime(part.substr(4))) {
        channel.delayTime = std::string(part.substr(4));
        return true;
    }
    // Also reached by ordinary channel lines, whose part starts with F; loadMemory() then tries
    // them as such.
    return false;
}

// Points into channels_ itself, so writes through it change the stored channel. Callers that do
// not test selected_ first must test for nullptr.
Channel* ScannerCore::selected() {
    return selected_ > 0 ? &channels_[static_cast<std::size_t>(selected_ - 1)] : nullptr;
}

// Static and given its channel, because "PM" may program one that is not selected.
void ScannerCore::Reprogrammed(Channel& channel) {
    channel.mode = kBandMode;
    channel.delay = false;
    channel.delayTime = kDefaultDelayTime;
    channel.attenuator = false;
    channel.record = false;
}

// mode_ is kept while a channel is selected, so tuning with "RF" again brings back the mode last
// set for the tuned frequency. attenuator() works the same way.
const std::string& ScannerCore::mode() const {
    return selected_ > 0 ? channel(selected_).mode : mode_;
}

bool ScannerCore::attenuator() const {
    return selected_ > 0 ? channel(selected_).attenuator : attenuator_;
}

// Lockout and delay exist for channels alone, so these commands answer NG while tuned with "RF",
// unlike "RM" and the attenuator commands, which fall back to the tuned frequency's own settings.
std::string ScannerCore::lockoutQuery(std::string_view args) {
    const Channel* on = selected();
    if (!args.empty() || on == nullptr) {
        return kNg;
    }
    return on->lockout ? "LON\r" : "LOF\r";
}

std::string ScannerCore::lockoutOn(std::string_view args) {
    Channel* on = selected();
    if (!args.empty() || on == nullptr) {
        return kNg;
    }
    on->lockout = true;
    return kOk;
}

std::string ScannerCore::lockoutOff(std::string_view args) {
    Channel* on = selected();
    if (!args.empty() || on == nullptr) {
        return kNg;
    }
    on->lockout = false;
    return kOk;
}

std::string ScannerCore::delayQuery(std::string_view args) {
    const Channel* on = selected();
    if (!args.empty() || on == nullptr) {
        return kNg;
    }
    // With the delay at -5 this answers "DLN -5", the same text that sets it. When it is off, the
    // remembered time is not shown.
    return on->delay ? "DLN " + on->delayTime + '\r' : std::string("DLF\r");
}

std::string ScannerCore::delayOn(std::string_view args) {
    Channel* on = selected();
    if (on == nullptr) {
        return kNg;
    }
    if (!args.empty()) {
        // Checked before anything is stored, so a refused time changes neither the time nor the
        // flag.
        if (args.front() != ' ' || !IsDelayTime(args.substr(1))) {
            return kNg;
        }
        on->delayTime = std::string(args.substr(1));
    }
    on->delay = true; // a bare "DLN" keeps the time the channel has
    return kOk;
}

std::string ScannerCore::delayOff(std::string_view args) {
    Channel* on = selected();
    if (!args.empty() || on == nullptr) {
        return kNg;
    }
    // delayTime stays, so "DLN -5", "DLF" and a bare "DLN" end with the delay on at -5.
    on->delay = false;
    return kOk;
}

std::string ScannerCore::modulation(std::string_view args) {
    // Bound once so that query and setting act on the same place. selected() cannot be null here,
    // because selected_ is tested first.
    std::string& mode = selected_ > 0 ? selected()->mode : mode_;
    if (args.empty()) {
        return "RM " + mode + '\r';
    }
    for (std::string_view name : kModes) {
        if (args.size() == name.size() + 1 && args.front() == ' ' && args.substr(1) == name) {
            mode = std::string(name);
            return kOk;
        }
    }
    return kNg;
}

std::string ScannerCore::attenuatorOn(std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    (selected_ > 0 ? selected()->attenuator : attenuator_) = true;
    return kOk;
}

std::string ScannerCore::attenuatorOff(std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    (selected_ > 0 ? selected()->attenuator : attenuator_) = false;
    return kOk;
}

// Goes through attenuator(), so it reads the same flag that "ATN" and "ATF" write.
std::string ScannerCore::attenuatorQuery(std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    return attenuator() ? "ATN\r" : "ATF\r";
}

// One routine for six commands: the last letter gives on (N) or off (F) and the first two pick the
// flag, so "RIF" clears priorityReports_. A new word has to fit this pattern, as anything but QU
// and RI lands on idReports_.
std::string ScannerCore::reports(std::string_view word, std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    const bool on = word.back() == 'N';
    bool& reports = word.substr(0, 2) == "QU"   ? squelchReports_
                    : word.substr(0, 2) == "RI" ? priorityReports_
                                                : idReports_;
    reports = on;
    if (word.substr(0, 2) == "QU") {
        lastSquelch_ = scan_.squelchOpen(); // reports tell changes from here on
    }
    return kOk;
}

// Compares the squelch now with the state at the last call, so an opening and closing between two
// calls goes unreported.
std::optional<std::string> ScannerCore::unaskedReport() {
    const bool open = scan_.squelchOpen();
    if (open == lastSquelch_) {
        return std::nullopt;
    }
    // Updated even with reports off, so that changes missed meanwhile are not told later.
    lastSquelch_ = open;
    if (!squelchReports_) {
        return std::nullopt;
    }
    return open ? "+\r" : "-\r";
}

} // namespace veldrix::sim
