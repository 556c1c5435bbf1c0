/*
 * Turns the scanner's raw bytes and the display model into UTF-8 text, for drawing and for reading
 * aloud. Both ways share one test for control bytes and the same Latin-1 conversion, but treat
 * such a byte differently: FaceCharacters keeps a cell for it, while SpokenText, through Readable,
 * takes it as a blank. Nothing is kept between calls, and the display is only read.
 */
#include "face/display_text.h"

#include "channels/channel_names.h"
#include "channels/text_forms.h"

#include <array>
#include <vector>

namespace veldrix::face {

namespace {

// The byte is unsigned so that 0xE9 compares as 233; as a signed char it would be negative and
// count as a control byte.
bool IsControl(unsigned char byte) {
    return byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
}

// The icons a listener is told of, in words; the others by their names.
struct IconWords {
    std::string_view name;
    std::string_view words;
};
// A name must be spelled as in kIconNames, where SpokenText takes the names it looks up. The size
// is written out, so a further entry needs the 16 raised as well.
constexpr std::array<IconWords, 16> kIconWords = {{{"SCAN", "scan"},
                                                   {"HOLD", "hold"},
                                                   {"SRCH", "search"},
                                                   {"TRUNK", "trunk"},
                                                   {"PRI", "priority"},
                                                   {"DLY", "delay"},
                                                   {"LOUT", "locked out"},
                                                   {"ATT", "attenuator"},
                                                   {"AM", "AM"},
                                                   {"FM", "FM"},
                                                   {"WFM", "wide FM"},
                                                   {"CTCSS", "CTCSS"},
                                                   {"DCS", "DCS"},
                                                   {"KLOC", "keys locked"},
                                                   {"RMT", "remote"},
                                                   {"AUTO", "auto"}}};

// A line's text for a listener: printable characters only, blanks run together.
std::string Readable(std::string_view bytes) {
    std::string kept;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Replaced before the conversion, because UTF-8 uses the same values inside letters: byte
        // 0xC0 becomes C3 80, and its 0x80 would be taken for a control byte afterwards.
        kept += IsControl(byte) ? ' ' : c;
    }
    std::string text;
    // A blank is written only ahead of a following character, and none while the text is empty, so
    // both ends come out trimmed: "  WX\x01 NOAA " gives "WX NOAA".
    bool blank = true;
    for (char c : Latin1ToUtf8(kept)) {
        if (c == ' ') {
            blank = true;
            continue;
        }
        if (blank && !text.empty()) {
            text += ' ';
        }
        blank = false;
        text += c;
    }
    return text;
}

} // namespace

std::string FaceCharacters(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        if (IsControl(static_cast<unsigned char>(c))) {
            text += "\u25A1";
        } else {
            text += Latin1ToUtf8(std::string_view(&c, 1));
        }
    }
    return text;
}

std::string SpokenText(const Display& display) {
    std::vector<std::string> parts;
    if (display.channel) {
        parts.push_back(*display.channel == 0 ? "no channel"
                                              : "channel " + std::to_string(*display.channel));
    }
    // Unlike channel 0, a frequency of 0 is passed over in silence. The value counts steps of 100
    // Hz, so 1465250 is spoken as 146.5250 MHz.
    if (display.frequency && *display.frequency != 0) {
        parts.push_back(FourDecimalUnits(*display.frequency) + " MHz");
    }
    for (const std::optional<TextLine>& line : {display.line1, display.line2}) {
        if (line) {
            // A line of blanks or control bytes alone adds no part, which would otherwise leave
            // two commas in a row.
            if (std::string text = Readable(line->text); !text.empty()) {
                parts.push_back(std::move(text));
            }
        }
    }
    const std::optional<int> bars = display.signalBars();
    if (display.squelch) {
        parts.push_back(*display.squelch ? "squelch open" : "squelch closed");
    }
    if (bars) {
        parts.push_back("signal " + std::to_string(*bars) + " of " + std::to_string(kSignalBars));
    }
    // Icons are spoken in the order of kIconNames, and those kept in otherIcons are not spoken.
    for (std::size_t i = 0; i < kIconCount; ++i) {
        const std::optional<Mark> mark = display.icons[i];
        if (!mark || *mark == Mark::Off) {
            continue;
        }
        std::string words(kIconNames[i]);
        for (const IconWords& known : kIconWords) {
            if (known.name == kIconNames[i]) {
                words = known.words;
            }
        }
        parts.push_back(*mark == Mark::Flashing ? words + " flashing" : words);
    }
    if (parts.empty()) {
        return "nothing is known of the display yet";
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

} // namespace veldrix::face
