/*
 * Builds the command line and the words for a key press from the kKeys table, and singles out the
 * one press that needs a question first. KeyLine refuses a press that has no line; PressWords
 * words such a press all the same.
 */
#include "face/keys.h"

#include "channels/text_forms.h"

namespace veldrix::face {

const KeyFacts& FactsOf(Key key) {
    for (const KeyFacts& facts : kKeys) {
        if (facts.key == key) {
            return facts;
        }
    }
    // A Key without a row in kKeys gets SCAN's facts and would be sent as "KEY00", so a new key
    // needs its row.
    return kKeys.front();
}

std::optional<std::string> KeyLine(const KeyPress& press) {
    const KeyFacts& facts = FactsOf(press.key);
    if (press.held && !facts.longPress) {
        return std::nullopt;
    }
    std::string line = "KEY" + ZeroPad(facts.code, 2);
    if (press.key == Key::Digit) {
        // Checked before the sum below, which yields a digit character only for 0 to 9.
        if (press.digit < 0 || press.digit > 9) {
            return std::nullopt;
        }
        line += ' ';
        line += static_cast<char>('0' + press.digit);
    }
    if (press.held) {
        line += 'H';
    }
    return line;
}

bool Answered(const KeyPress& press) {
    return !(press.key == Key::Enter && press.held);
}

bool AsksFirst(const KeyPress& press) {
    return !Answered(press);
}

std::string_view Question(const KeyPress& press) {
    if (!AsksFirst(press)) {
        return {};
    }
    return "Holding E takes the scanner out of remote mode: it answers nothing to the press, "
           "and its display is not followed here until polling is resumed. Hold E?";
}

std::string PressWords(const KeyPress& press) {
    std::string words(FactsOf(press.key).words);
    if (press.key == Key::Digit) {
        words += " " + std::to_string(press.digit);
    }
    return press.held ? words + ", held" : words;
}

} // namespace veldrix::face
