/*
 * Runs the scanner's command interpreter over an in-memory table of channels. Bytes pass from
 * feed() through the line framer to execute(), which splits off the command word, looks up its
 * handler in two tables, calls it, and then lets the scan model and the display record catch up
 * with what changed. Handlers share the channel table, the selected channel and the tuned
 * frequency; a selected channel of 0 means the tuned frequency is in use. The same line formatters
 * serve the answers and the memory text, which loadMemory() parses back on a copy before it
 * replaces the table.
 */
#include "scanner_core.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace veldrix::sim {

namespace {

// The CR is part of each answer, so feed() passes answers on unchanged. NG refuses malformed or
// unacceptable arguments; ERR is for an unknown command word or a well-formed channel number
// outside 1..500.
const std::string kOk = "OK\r";
const std::string kNg = "NG\r";
const std::string kErr = "ERR\r";

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that AllDigits has accepted. The longest field passed in has 8 digits, at most
// 99999999, which fits even a 32-bit long, so the result of from_chars is not checked.
long ToNumber(std::string_view digits) {
    long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Pads with zeros on the left: 7 at width 3 gives "007". A value longer than the width is written
// whole, not cut, and would shift every later column of a fixed-width line.
void AppendPadded(std::string& out, long value, std::size_t width) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    std::size_t length = static_cast<std::size_t>(end - buffer);
    if (length < width) {
        out.append(width - length, '0');
    }
    out.append(buffer, length);
}

// A channel field: exactly three digits. nullopt when malformed, 0 or >500 when out of range.
std::optional<int> ChannelField(std::string_view text) {
    if (text.size() != 3 || !AllDigits(text)) {
        return std::nullopt;
    }
    // The range is left to the caller, because commands answer the two cases differently: "MA1" is
    // malformed and gets NG, while "MA501" is well formed and gets ERR.
    return static_cast<int>(ToNumber(text));
}

// Must hold before number - 1 is used as an index: 0 would wrap to a huge std::size_t.
bool InRange(int number) {
    return number >= 1 && number <= kChannelCount;
}

// Takes exactly the letter and N or F, so "TN" sets true and "TF" false for letter T. On failure
// value is left as it was.
bool ParseFlag(std::string_view field, char letter, bool& value) {
    if (field.size() != 2 || field[0] != letter || (field[1] != 'N' && field[1] != 'F')) {
        return false;
    }
    value = field[1] == 'N';
    return true;
}

} // namespace

std::string FormatChannelLine(int number, const Channel& channel) {
    std::string line;
    // 4 characters for the number, 10 for the frequency, 5 times 3 for the flags and 5 for the
    // tone make 34, the exact length ParseChannelLine demands. A change of layout has to be made
    // in both.
    line.reserve(34);
    line += 'C';
    AppendPadded(line, number, 3);
    line += " F";
    AppendPadded(line, channel.frequency, 8);
    auto flag = [&line](char letter, bool on) {
        line += ' ';
        line += letter;
        line += on ? 'N' : 'F';
    };
    flag('T', channel.trunked);
    flag('D', channel.delay);
    flag('L', channel.lockout);
    flag('A', channel.attenuator);
    flag('R', channel.record);
    line += " N";
    AppendPadded(line, channel.tone, 3);
    return line;
}

std::optional<std::pair<int, Channel>> ParseChannelLine(std::string_view line) {
    //           1         2         3
    // 0123456789012345678901234567890123
    // C001 F01183500 TF DN LF AF RF N000
    if (line.size() != 34 || line[0] != 'C' || line[4] != ' ' || line[5] != 'F') {
        return std::nullopt;
    }
    // Together with the checks of positions 4 and 5 above, this pins down every separator. The
    // length test has already run, so these fixed offsets and the substr calls below stay inside
    // the line.
    for (std::size_t blank : {14u, 17u, 20u, 23u, 26u, 29u}) {
        if (line[blank] != ' ') {
            return std::nullopt;
        }
    }
    std::string_view number = line.substr(1, 3);
    std::string_view frequency = line.substr(6, 8);
    std::string_view tone = line.substr(31, 3);
    if (line[30] != 'N' || !AllDigits(number) || !AllDigits(frequency) || !AllDigits(tone)) {
        return std::nullopt;
    }
    int channelNumber = static_cast<int>(ToNumber(number));
    if (!InRange(channelNumber)) {
        return std::nullopt;
    }
    Channel channel;
    // Any eight digits pass here, 00000000 for an empty channel included; the band check belongs
    // to the "PM" and "RF" commands, not to the memory text.
    channel.frequency = ToNumber(frequency);
    channel.tone = static_cast<int>(ToNumber(tone));
    if (!ParseFlag(line.substr(15, 2), 'T', channel.trunked) ||
        !ParseFlag(line.substr(18, 2), 'D', channel.delay) ||
        !ParseFlag(line.substr(21, 2), 'L', channel.lockout) ||
        !ParseFlag(line.substr(24, 2), 'A', channel.attenuator) ||
        !ParseFlag(line.substr(27, 2), 'R', channel.record)) {
        return std::nullopt;
    }
    // Step, tag, mode and delay time still hold Channel's defaults here, as the line does not
    // carry them. loadMemory() fills them in from the existing channel.
    return std::pair{channelNumber, channel};
}

std::string FormatTagLine(int number, const std::string& tag) {
    std::string line = "TA C ";
    AppendPadded(line, number, 3);
    line += ' ';
    line += tag;
    return line;
}

namespace {

// "TA C 001 TOWER": the channel and its tag; nullopt unless the text is one such line.
std::optional<std::pair<int, std::string>> ParseTagLine(std::string_view line) {
    // 0123456789
    // TA C 001 TOWER
    if (line.substr(0, 5) != "TA C " || line.size() < 9 || line[8] != ' ') {
        return std::nullopt;
    }
    auto number = ChannelField(line.substr(5, 3));
    // The length was found to be at least 9 above, so the subtraction cannot wrap. A tag that is
    // too long makes the line invalid here, whereas the "TA" command shortens it.
    if (!number || !InRange(*number) || line.size() - 9 > kTagLength) {
        return std::nullopt;
    }
    return std::pair{*number, std::string(line.substr(9))};
}

} // namespace

bool InBands(long frequency, BandCheck check) {
    auto within = [frequency](long lowMHz, long highMHz) {
        // Both ends belong to the band. With 10000 units of 100 Hz to the MHz, a lower edge of 25
        // MHz is 250000, and 01183500 stands for 118.35 MHz.
        return frequency >= lowMHz * kUnitsPerMHz && frequency <= highMHz * kUnitsPerMHz;
    };
    if (check == BandCheck::Wide) {
        return within(static_cast<long>(scanner::kMinMHz), static_cast<long>(scanner::kMaxMHz));
    }
    return scanner::InReceiverBands(frequency);
}

// An unfinished line waits in pending_ across calls, so a command may arrive in pieces. Because LF
// is dropped, CR LF ends one line, not two; a CR with nothing before it gives an empty line, which
// execute() ignores.
std::optional<std::string> LineFramer::push(char byte) {
    if (byte == '\n') {
        return std::nullopt;
    }
    if (byte != '\r') {
        pending_ += byte;
        return std::nullopt;
    }
    std::string line;
    // Swapping hands over the text and leaves pending_ empty for the next command in one step.
    line.swap(pending_);
    return line;
}

// The order is free, since whole words are compared: "ATN" cannot be taken for "AT". The array
// size in the header must match the entries. A spare one would have an empty word and a null
// handler, and a line that starts without a capital would match it.
const std::array<ScannerCore::Command, 15> ScannerCore::kCommands = {{
    {"VR", &ScannerCore::version},
    {"MA", &ScannerCore::selectChannel},
    {"PM", &ScannerCore::programChannel},
    {"ST", &ScannerCore::step},
    {"RM", &ScannerCore::modulation},
    {"KEY", &ScannerCore::key},
    {"ATN", &ScannerCore::attenuatorOn},
    {"ATF", &ScannerCore::attenuatorOff},
    {"AT", &ScannerCore::attenuatorQuery},
    {"AC", &ScannerCore::clearAll},
    {"RF", &ScannerCore::tune},
    {"SG", &ScannerCore::status},
    {"SQ", &ScannerCore::squelch},
    {"TA", &ScannerCore::textTag},
    {"LCD", &ScannerCore::display},
}};

ScannerCore::ScannerCore(BandCheck bands) : bands_(bands) {}

void ScannerCore::setTime(double ms) {
    now_ = ms;
    // The scan moves on before the display is noted, so that the record reflects the new time.
    scan_.advanceTo(ms, channels_, manual());
    noteDisplay();
}

// Reads the channel's frequency at each call, so a "PM" on the selected channel also moves where
// the receiver listens.
ManualPosition ScannerCore::manual() const {
    return selected_ > 0 ? ManualPosition{selected_, channel(selected_).frequency}
                         : ManualPosition{0, vfo_};
}

// Answers come in the order of their commands. One call can give several, as for "MA001" and "SQ"
// each ended by CR, or none while a line is incomplete.
std::vector<std::string> ScannerCore::feed(std::string_view bytes) {
    std::vector<std::string> answers;
    for (char byte : bytes) {
        if (auto line = framer_.push(byte)) {
            if (auto answer = execute(*line)) {
                answers.push_back(std::move(*answer));
            }
        }
    }
    return answers;
}

std::optional<std::string> ScannerCore::execute(std::string_view line) {
    if (line.empty()) {
        return std::nullopt;
    }
    // The command word is the leading run of capitals; what follows is its argument.
    auto wordEnd =
        std::find_if(line.begin(), line.end(), [](char c) { return c < 'A' || c > 'Z'; });
    // "MA001" splits into "MA" and "001", but "RM NFM" into "RM" and " NFM": a separating space
    // stays in the argument and the handlers check for it. Without the space, "RMNFM" would be one
    // unknown word.
    std::string_view word(line.data(), static_cast<std::size_t>(wordEnd - line.begin()));
    std::string_view args = line.substr(word.size());
    // Comes before the lookup, so a line with an unknown word counts as heard too.
    scan_.commandHeard();
    // Any command takes the scanner back into remote mode (E held left it).
    panel_.remote = true;
    // Generic because the two tables are arrays of different sizes, hence different types.
    const auto find = [word](const auto& table) -> const Command* {
        for (const Command& command : table) {
            if (command.word == word) {
                return &command;
            }
        }
        return nullptr;
    };
    const Command* command = find(kCommands);
    if (command == nullptr) {
        command = find(kChannelCommands);
    }
    if (command == nullptr) {
        return kErr;
    }
    std::string answer = (this->*command->handle)(args);
    // Runs after the handler so that the scan model sees the channels and the selection as the
    // command left them; the display is noted last, on the settled state.
    scan_.settle(channels_, manual());
    noteDisplay();
    // E held answers nothing.
    return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
}

const Channel& ScannerCore::channel(int number) const {
    if (!InRange(number)) {
        throw std::out_of_range("channel number");
    }
    return channels_[static_cast<std::size_t>(number - 1)];
}

// Replaces the whole channel, step and tag included, with no band check and without settling the
// scan, unlike a change made through execute().
void ScannerCore::setChannel(int number, const Channel& channel) {
    if (!InRange(number)) {
        throw std::out_of_range("channel number");
    }
    channels_[static_cast<std::size_t>(number - 1)] = channel;
}

std::string ScannerCore::dumpMemory() const {
    std::string text;
    // 34 characters and an LF for each channel line, 17500 in all for 500 channels; tag, mode and
    // delay time lines may make the string grow.
    text.reserve(static_cast<std::size_t>(kChannelCount) * 35);
    for (int number = 1; number <= kChannelCount; ++number) {
        text += FormatChannelLine(number, channel(number));
        text += '\n';
        if (const std::string& tag = channel(number).tag; !tag.empty()) {
            text += FormatTagLine(number, tag);
            text += '\n';
        }
        // Both formatters return an empty string for a default value, which is how a line gets
        // left out.
        for (const std::string& line : {FormatModeLine(number, channel(number)),
                                        FormatDelayTimeLine(number, channel(number))}) {
            if (!line.empty()) {
                text += line;
                text += '\n';
            }
        }
    }
    return text;
}

bool ScannerCore::loadMemory(std::string_view text) {
    // All changes go to this copy, so a bad line, even the last, leaves the memory untouched.
    // Starting from the present channels keeps what the text does not name: a dump omits empty
    // tags and default modes, so loading one does not clear those already set.
    std::array<Channel, kChannelCount> loaded = channels_;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its LF; the rest then becomes empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // The three line forms exclude one another: a tag line starts with T, and after "C001 " a
        // part line has RM or DLN where a channel line has F. A line that none of them takes fails
        // the load.
        if (auto tagged = ParseTagLine(line)) {
            loaded[static_cast<std::size_t>(tagged->first - 1)].tag = tagged->second;
            continue;
        }
        if (LoadPartLine(line, loaded)) {
            continue;
        }
        auto entry = ParseChannelLine(line);
        if (!entry) {
            return false;
        }
        // The step, tag, mode and delay time are not part of the line: keep the channel's.
        Channel& slot = loaded[static_cast<std::size_t>(entry->first - 1)];
        entry->second.step = slot.step;
        entry->second.tag = slot.tag;
        entry->second.mode = slot.mode;
        entry->second.delayTime = slot.delayTime;
        slot = entry->second;
    }
    channels_ = loaded;
    return true;
}

std::string ScannerCore::version(std::string_view args) {
    return args.empty() ? "VR1.00\r" : kNg;
}

// A bare "MA" is a pure query and leaves a running scan alone. selected_ and current_ are set
// together here, but tune() clears just selected_, so "MA" can still report the last channel
// afterwards.
std::string ScannerCore::selectChannel(std::string_view args) {
    if (args.empty()) {
        return FormatChannelLine(current_, channel(current_)) + '\r';
    }
    auto number = ChannelField(args);
    if (!number) {
        return kNg;
    }
    if (!InRange(*number)) {
        return kErr;
    }
    scan_.stopScan();
    selected_ = *number;
    current_ = *number;
    return FormatChannelLine(*number, channel(*number)) + '\r';
}

// "PM001" reads the channel and "PM001 01183500" stores 118.35 MHz in it. Neither selects the
// channel.
std::string ScannerCore::programChannel(std::string_view args) {
    auto number = ChannelField(args.substr(0, 3));
    if (!number) {
        return kNg;
    }
    if (!InRange(*number)) {
        return kErr;
    }
    // ChannelField accepted three characters, so position 3 exists or is the end, and substr
    // cannot throw.
    std::string_view rest = args.substr(3);
    if (rest.empty()) {
        return FormatChannelLine(*number, channel(*number)) + '\r';
    }
    std::string_view digits = rest.substr(1);
    if (rest[0] != ' ' || digits.size() != 8 || !AllDigits(digits)) {
        return kNg;
    }
    long frequency = ToNumber(digits);
    if (!InBands(frequency, bands_)) {
        return kNg;
    }
    Channel& slot = channels_[static_cast<std::size_t>(*number - 1)];
    slot.frequency = frequency;
    // A new frequency also resets the mode, delay, attenuator and record settings; tag, step,
    // lockout, trunking and tone stay.
    Reprogrammed(slot);
    return kOk;
}

std::string ScannerCore::step(std::string_view args) {
    if (args != " 5K" && args != " 12.5K") {
        return kNg;
    }
    // Stored without the leading space, as "5K" or "12.5K", the form of the default.
    std::string tag(args.substr(1));
    if (selected_ > 0) {
        channels_[static_cast<std::size_t>(selected_ - 1)].step = tag;
    } else {
        vfoStep_ = tag;
    }
    return kOk;
}

std::string ScannerCore::clearAll(std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    // Tags, steps and modes go back to their defaults as well. The selection and the tuned
    // frequency are not touched.
    channels_.fill(Channel{});
    return kOk;
}

// The eight digits follow the word directly, as in "RF01183500". Everything is checked before the
// scan is stopped, so a refused frequency changes neither the tuning nor the selection.
std::string ScannerCore::tune(std::string_view args) {
    if (args.size() != 8 || !AllDigits(args)) {
        return kNg;
    }
    long frequency = ToNumber(args);
    if (!InBands(frequency, bands_)) {
        return kNg;
    }
    // Tuning leaves memory mode: a following "ST" sets the VFO's step.
    scan_.stopScan();
    vfo_ = frequency;
    selected_ = 0;
    return kOk;
}

std::string ScannerCore::status(std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    // The level is what the activity puts on the air: 0 when there is none.
    const SignalReport report = scan_.signal(channels_, manual());
    std::string line = "S";
    // A level of 45 at 118.35 MHz gives "S045 F01183500".
    AppendPadded(line, report.level, 3);
    line += " F";
    AppendPadded(line, report.frequency, 8);
    return line + '\r';
}

std::string ScannerCore::squelch(std::string_view args) {
    if (!args.empty()) {
        return kNg;
    }
    // Leaves lastSquelch_ alone, so asking does not use up a change that unaskedReport() has yet
    // to tell.
    return scan_.squelchOpen() ? "+\r" : "-\r";
}

std::string ScannerCore::textTag(std::string_view args) {
    // " C 001" reads channel 1's tag, " C 001 TEXT" stores one; other kinds of tag: NG.
    if (args.substr(0, 3) != " C ") {
        return kNg;
    }
    auto number = ChannelField(args.substr(3, 3));
    if (!number) {
        return kNg;
    }
    if (!InRange(*number)) {
        return kErr;
    }
    // The prefix and the channel field account for six characters, so this substr cannot throw.
    std::string_view rest = args.substr(6);
    Channel& slot = channels_[static_cast<std::size_t>(*number - 1)];
    if (rest.empty()) {
        return FormatTagLine(*number, slot.tag) + '\r';
    }
    // A single space with nothing after it passes and stores an empty tag, which is how a tag is
    // removed.
    if (rest[0] != ' ') {
        return kNg;
    }
    // The display shows 16 characters: the rest of a longer text is not kept.
    slot.tag = std::string(rest.substr(1, kTagLength));
    return kOk;
}

} // namespace veldrix::sim
