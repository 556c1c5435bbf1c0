// The read-back's reply parse, StripControlChars and ReplyText on arbitrary console text.

#include "channels/number_parse.h"
#include "fuzz_check.h"
#include "link/replies.h"
#include "transfer/reply_text.h"
#include "transfer/transfers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace veldrix;

// Every byte of code 32 and above, in order.
std::string Printable(std::string_view text) {
    // The plain model that StripControlChars and ReplyText are compared with.
    std::string kept;
    for (char c : text) {
        // Without the cast, bytes from 128 up are negative where char is signed and would be
        // dropped as if they were below 32.
        if (static_cast<unsigned char>(c) >= 32) {
            kept.push_back(c);
        }
    }
    return kept;
}

// Uses the same limit and cast as Printable, so byte 127 and everything above it count as ordinary
// text.
bool HasControl(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32) {
            return true;
        }
    }
    return false;
}

// An empty text is no number, so it gives false although no character failed.
bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return !text.empty();
}

void CheckStrip(std::string_view console) {
    std::string stripped(console);
    StripControlChars(stripped);
    FUZZ_CHECK(!HasControl(stripped), "a stripped text holds no byte below 32");
    FUZZ_CHECK(stripped == Printable(console), "stripping keeps every other byte in order");

    const std::string reply = ReplyText(console);
    FUZZ_CHECK(!HasControl(reply), "a reply text holds no byte below 32");
    // The model trims first and strips second, so a blank that Trim leaves next to a control
    // character is still expected once that character is gone.
    FUZZ_CHECK(reply == Printable(Trim(console)), "a reply text is the trimmed text, stripped");
}

void CheckFrequency(std::string_view console) {
    const double mhz = replies::ReadBackFrequency(console);
    FUZZ_CHECK(!std::isnan(mhz), "a read-back frequency is never NaN");

    // Only the 8 characters after the first "F" count (the first 8 without one).
    const std::size_t f = console.find('F');
    // For "F01183500" f is 0, start is 1 and the field is "01183500".
    const std::size_t start = f == std::string_view::npos ? 0 : f + 1;
    // When the text ends in its first F, start equals the size. substr accepts that and gives an
    // empty field.
    const std::string_view field = console.substr(std::min(start, console.size()), 8);
    const std::string_view head = console.substr(0, start + field.size());
    FUZZ_CHECK(replies::ReadBackFrequency(head) == mhz,
               "what follows the frequency field changes nothing");
    // Only a text that already has an F is tried, as the added one would otherwise become the
    // first and rightly change the result. A field shorter than 8 is let off too: "F12" with the
    // tail has the field "12F99999".
    if (f != std::string_view::npos) {
        const std::string tail = std::string(head) + "F99999999";
        FUZZ_CHECK(replies::ReadBackFrequency(tail) == mhz || field.size() < 8,
                   "a later F changes nothing");
    }

    // The scanner's own field, 8 digits in 100 Hz units.
    if (field.size() == 8 && AllDigits(field)) {
        // Eight digits reach 99999999 at most, which fits a 32-bit long. "01183500" gives 1183500
        // units, or 118.35 MHz.
        long units = -1;
        std::from_chars(field.data(), field.data() + field.size(), units);
        FUZZ_CHECK(mhz == static_cast<double>(units) / 10000.0,
                   "an 8-digit field reads as 100 Hz units");
        FUZZ_CHECK(mhz >= 0.0 && mhz < 10000.0, "an 8-digit field lies in 0..9999.9999");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view console(reinterpret_cast<const char*>(data), size);
    CheckStrip(console);
    CheckFrequency(console);
    return 0;
}
