// The simulated scanner's protocol core on arbitrary command bytes.
//
// Input: one control byte, then the bytes the program would write. Bit 0 of the
// control byte picks the band check; the other bits cut the bytes into pieces of
// that many bytes (0: one piece), as they would arrive from the line.

#include "fuzz_check.h"
#include "link/replies.h"
#include "scanner_core.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace veldrix::sim;

// Comparing the char directly also works for bytes of 0x80 and above, which std::isdigit must not
// be given as negative values.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The range must lie inside `text`, as nothing is clipped here; callers test the length first.
bool DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count), IsDigit);
}

// "C001 F01183500 TF DN LF AF RF N000", checked field by field.
bool IsChannelLine(std::string_view line) {
    // The length comes first because the fixed positions below rely on it: 4 for "C001", 10 for
    // the frequency, 5 times 3 for the flags and 5 for " N000" make 34.
    if (line.size() != 34 || line[0] != 'C' || !DigitsAt(line, 1, 3)) {
        return false;
    }
    if (line.substr(4, 2) != " F" || !DigitsAt(line, 6, 8)) {
        return false;
    }
    std::size_t at = 14;
    // Each flag takes three characters, a blank, its letter and N or F, so `at` runs from 14 to
    // 29, where the closing number field starts.
    for (char letter : {'T', 'D', 'L', 'A', 'R'}) {
        if (line[at] != ' ' || line[at + 1] != letter ||
            (line[at + 2] != 'N' && line[at + 2] != 'F')) {
            return false;
        }
        at += 3;
    }
    return line.substr(at, 2) == " N" && DigitsAt(line, at + 2, 3);
}

// "TA C 001 " and at most 16 characters of tag.
bool IsTagLine(std::string_view line) {
    // Nine characters are the fixed part, so a line with an empty tag still passes as long as its
    // last blank is there.
    return line.size() >= 9 && line.size() <= 9 + kTagLength && line.substr(0, 5) == "TA C " &&
           DigitsAt(line, 5, 3) && line[8] == ' ';
}

// "S000 F01183500": level and frequency.
bool IsStatusLine(std::string_view line) {
    return line.size() == 14 && line[0] == 'S' && DigitsAt(line, 1, 3) &&
           line.substr(4, 2) == " F" && DigitsAt(line, 6, 8);
}

// True for an empty text too, so callers check the length beside it.
bool AllOf(std::string_view text, std::string_view chars) {
    return text.find_first_not_of(chars) == std::string_view::npos;
}

bool IsMode(std::string_view text) {
    for (std::string_view mode : {"AM", "NFM", "FM", "WFM", "AUTO"}) {
        if (text == mode) {
            return true;
        }
    }
    return false;
}

bool IsDelayTime(std::string_view text) {
    for (std::string_view time : {"+1", "+2", "+4", "+-", "-2", "-5", "-10"}) {
        if (text == time) {
            return true;
        }
    }
    return false;
}

// "C001 RM NFM", "C001 DLN -5": the parts of a channel its line does not show, kept
// in memory after it only where they are not what a channel starts with.
std::string PartLine(int number, std::string_view part, std::string_view value) {
    // Pads to three digits, 7 becoming "007". The number must stay below 1000: with four digits
    // the unsigned subtraction would wrap to a huge length.
    const std::string digits = std::to_string(number);
    return "C" + std::string(3 - digits.size(), '0') + digits + " " + std::string(part) + " " +
           std::string(value);
}

// A line of the display: "SCAN +", "SMT ++----", "CHN [007]", "LINE1 [..16..][..16..]".
bool IsDisplayLine(std::string_view line) {
    // The first blank ends the name; later blanks belong to the value, as in an empty "CHN [   ]".
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0) {
        return false;
    }
    const std::string_view name = line.substr(0, blank);
    const std::string_view rest = line.substr(blank + 1);
    if (name == "BAR" || name == "SMT" || name == "BNK") {
        const std::size_t marks = name == "BAR" ? 29 : name == "SMT" ? 6 : 10;
        return rest.size() == marks && AllOf(rest, "+-*");
    }
    if (name == "CHN") {
        return rest.size() == 5 && rest[0] == '[' && rest[4] == ']' &&
               (AllOf(rest.substr(1, 3), " ") || DigitsAt(rest, 1, 3));
    }
    if (name == "FRQ" || name == "CTC") {
        const std::size_t width = name == "FRQ" ? 9 : 6;
        // The width excludes the two brackets, so "FRQ" needs 11 characters in all. What stands
        // between the brackets is left open.
        return rest.size() == width + 2 && rest[0] == '[' && rest.back() == ']';
    }
    if (name == "LINE1" || name == "LINE2") {
        // Two fields of 16 characters with their brackets make 36, which puts the inner pair at
        // positions 17 and 18.
        return rest.size() == 36 && rest[0] == '[' && rest[17] == ']' && rest[18] == '[' &&
               rest.back() == ']';
    }
    // Any other name in capitals passes with a single mark; which names exist is not checked.
    return AllOf(name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") && rest.size() == 1 && AllOf(rest, "+-*");
}

// The whole display: 41 lines of it, the last without its CR.
bool IsWholeDisplay(std::string_view answer) {
    std::size_t lines = 0;
    while (!answer.empty()) {
        const std::size_t end = answer.find('\r');
        if (!IsDisplayLine(answer.substr(0, end))) {
            return false;
        }
        ++lines;
        // A CR at the very end leaves nothing behind it and adds no line. An answer with 40 CRs
        // therefore reaches 41 lines only if text follows the last CR.
        answer = end == std::string_view::npos ? std::string_view() : answer.substr(end + 1);
    }
    return lines == 41;
}

void CheckAnswer(const std::string& answer) {
    // Has to come before the rule that an answer ends with CR, which the whole display does not
    // follow.
    if (std::count(answer.begin(), answer.end(), '\r') == 40) {
        FUZZ_CHECK(IsWholeDisplay(answer), "an answer of 41 lines is the whole display");
        return;
    }
    FUZZ_CHECK(!answer.empty() && answer.back() == '\r', "an answer ends with CR");
    const std::string_view body(answer.data(), answer.size() - 1);
    FUZZ_CHECK(body.find_first_of("\r\n") == std::string_view::npos,
               "an answer holds no other CR or LF");
    if (body == "OK" || body == "NG" || body == "ERR" || body == "VR1.00" || body == "ATN" ||
        body == "ATF" || body == "-" || IsStatusLine(body) || IsDisplayLine(body)) {
        return;
    }
    if (body.substr(0, 2) == "TA") {
        FUZZ_CHECK(IsTagLine(body), "a tag answer is a tag line");
        return;
    }
    if (body.substr(0, 3) == "RM ") {
        FUZZ_CHECK(IsMode(body.substr(3)), "a mode answer names a mode");
        return;
    }
    // The selected channel's lockout and delay, the delay with its time when on.
    if (body == "LON" || body == "LOF" || body == "DLF") {
        return;
    }
    // "DLF" has already returned above, so what is left of this prefix must carry a time.
    if (body.substr(0, 2) == "DL") {
        FUZZ_CHECK(body.substr(0, 4) == "DLN " && IsDelayTime(body.substr(4)),
                   "a delay answer is DLF or DLN and a time");
        return;
    }
    FUZZ_CHECK(IsChannelLine(body), "any other answer is a channel line");
    const auto parsed = ParseChannelLine(body);
    FUZZ_CHECK(parsed && parsed->first >= 1 && parsed->first <= kChannelCount,
               "a channel line names a channel 1..500");
    // Dereferences `parsed`, so it must stay behind the check above. Writing the line again
    // catches a field that the parser misread or lost.
    FUZZ_CHECK(FormatChannelLine(parsed->first, parsed->second) == body,
               "a channel line reads back to itself");
}

// Walks the dump with `at` while asking the core what should come next. A channel has one to four
// lines, in the order channel, tag, mode, delay time, so an untouched memory gives 500 lines. An
// unexpected extra line fails as the next channel's line or at the final size check.
void CheckMemory(const ScannerCore& core) {
    const std::string dump = core.dumpMemory();
    std::size_t at = 0;
    for (int number = 1; number <= kChannelCount; ++number) {
        std::size_t end = dump.find('\n', at);
        FUZZ_CHECK(end != std::string::npos, "memory holds 500 lines");
        const std::string_view line(dump.data() + at, end - at);
        FUZZ_CHECK(IsChannelLine(line), "each channel's memory lines begin with its channel line");
        const auto parsed = ParseChannelLine(line);
        FUZZ_CHECK(parsed && parsed->first == number, "memory lines go 1..500 in order");
        at = end + 1;
        if (!core.channel(number).tag.empty()) {
            end = dump.find('\n', at);
            FUZZ_CHECK(end != std::string::npos, "a tagged channel's tag line follows it");
            const std::string_view tag(dump.data() + at, end - at);
            FUZZ_CHECK(IsTagLine(tag) && tag == FormatTagLine(number, core.channel(number).tag),
                       "a tag line names its own channel and tag");
            at = end + 1;
        }
        const Channel& channel = core.channel(number);
        // Checked even when the value is the starting one, which leaves no line in the dump to
        // look at.
        FUZZ_CHECK(IsMode(channel.mode) && IsDelayTime(channel.delayTime),
                   "a channel holds a mode and a delay time the scanner has");
        if (channel.mode != kBandMode) {
            end = dump.find('\n', at);
            FUZZ_CHECK(end != std::string::npos && std::string_view(dump.data() + at, end - at) ==
                                                       PartLine(number, "RM", channel.mode),
                       "a channel's own mode line follows its channel and tag");
            at = end + 1;
        }
        if (channel.delayTime != kDefaultDelayTime) {
            end = dump.find('\n', at);
            FUZZ_CHECK(end != std::string::npos && std::string_view(dump.data() + at, end - at) ==
                                                       PartLine(number, "DLN", channel.delayTime),
                       "a channel's own delay time line follows its mode");
            at = end + 1;
        }
    }
    FUZZ_CHECK(at == dump.size(), "memory holds nothing more");

    // Loads into a fresh core and compares the dumps as text, so whatever loadMemory drops or
    // alters shows up in the second dump.
    ScannerCore copy;
    FUZZ_CHECK(copy.loadMemory(dump), "a memory dump loads again");
    FUZZ_CHECK(copy.dumpMemory() == dump, "a memory dump loads back to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const BandCheck bands = (data[0] & 1) != 0 ? BandCheck::Receiver : BandCheck::Wide;
    const std::size_t pieceSize = data[0] >> 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    ScannerCore core(bands);
    std::vector<std::string> answers;
    std::size_t crs = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = pieceSize == 0 ? bytes.size() : pieceSize;
        // substr clips the last piece, and `at` moves by the piece's real size: ten bytes in
        // pieces of four are fed as 4, 4 and 2.
        const std::string_view piece = bytes.substr(at, length);
        // The CRs of a piece are counted before its answers are compared with them, since a piece
        // may bring the very CR that releases an answer.
        crs += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\r'));
        for (std::string& answer : core.feed(piece)) {
            CheckAnswer(answer);
            answers.push_back(std::move(answer));
        }
        FUZZ_CHECK(answers.size() <= crs, "no more answers than CRs so far");
        at += piece.size();
    }
    // E held ("KEY04H") is the one line that brings no answer.
    std::size_t unanswered = 0;
    std::string line;
    // LFs are dropped, so "KEY04H" split by an LF still counts. A last line without its CR is not
    // counted.
    for (char c : bytes) {
        if (c == '\r') {
            unanswered += line == "KEY04H" ? 1 : 0;
            line.clear();
        } else if (c != '\n') {
            line += c;
        }
    }
    FUZZ_CHECK(answers.size() + unanswered == veldrix::replies::AnswersOwed(bytes),
               "the scanner answers as often as the program waits for");

    // The pieces the line cut the bytes into change nothing.
    ScannerCore whole(bands);
    // This second core gets all bytes in one call; its answers must match in text, number and
    // order.
    FUZZ_CHECK(whole.feed(bytes) == answers, "the answers do not depend on how bytes arrive");

    // Dumping is costly: check the memory once as it starts, then whenever it changed.
    static bool checkedEmpty = false;
    bool changed = false;
    for (int number = 1; number <= kChannelCount; ++number) {
        FUZZ_CHECK(whole.channel(number) == core.channel(number),
                   "nor does the memory depend on it");
        // Compares with a channel as it starts out, so commands that change nothing, or change a
        // channel back, do not cause a dump.
        changed = changed || core.channel(number) != Channel{};
    }
    if (changed || !checkedEmpty) {
        CheckMemory(core);
        // The flag is static and lasts across inputs of one process. It is set by an input that
        // left the memory unchanged, so if the first input changes a channel, the check of the
        // starting memory is still owed to a later one.
        checkedEmpty = checkedEmpty || !changed;
    }
    return 0;
}
