#pragma once
// The scanner's keys and the command line of each press. Pure: nothing here touches a
// port.
//
// "KEY" + two digits presses a key, "H" after the digits holds it (a long press), and a
// digit key carries its digit after a blank ("KEY02 5"); each answers OK. Holding E
// ("KEY04H") takes the scanner out of remote mode and answers nothing: a front-end asks
// before it sends it. (The family's protocol notes and programs for this model give
// the codes 00-14; what a long press does on each key is known only for E.)

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace veldrix::face {

enum class Key {
    Scan,      // 00 SCAN
    Manual,    // 01 MAN
    Digit,     // 02 0-9
    Dot,       // 03 .
    Enter,     // 04 E
    Priority,  // 05 PRI
    Lockout,   // 06 L/O
    HoldUp,    // 07 HOLD / up
    LimitDown, // 08 LIMIT / down
    Search,    // 09 SRCH
    Weather,   // 10 WX
    Menu,      // 11 MENU
    Select,    // 12 SELECT
    Trunk,     // 13 TRUNK
    Knob,      // 14 the knob's push
};

struct KeyFacts {
    Key key;
    int code;
    std::string_view label; // as printed on the keypad
    std::string_view words; // for a screen reader
    bool longPress;         // "H" may follow: every key but the digits
};
inline constexpr std::array<KeyFacts, 15> kKeys = {{
    {Key::Scan, 0, "SCAN", "scan", true},
    {Key::Manual, 1, "MAN", "manual", true},
    {Key::Digit, 2, "0-9", "digit", false},
    {Key::Dot, 3, ".", "point", true},
    {Key::Enter, 4, "E", "enter", true},
    {Key::Priority, 5, "PRI", "priority", true},
    {Key::Lockout, 6, "L/O", "lockout", true},
    {Key::HoldUp, 7, "HOLD/\u25B2", "hold, up", true},
    {Key::LimitDown, 8, "LIMIT/\u25BC", "limit, down", true},
    {Key::Search, 9, "SRCH", "search", true},
    {Key::Weather, 10, "WX", "weather", true},
    {Key::Menu, 11, "MENU", "menu", true},
    {Key::Select, 12, "SELECT", "select", true},
    {Key::Trunk, 13, "TRUNK", "trunk", true},
    {Key::Knob, 14, "PUSH", "knob push", true},
}};

const KeyFacts& FactsOf(Key key);

struct KeyPress {
    Key key = Key::Scan;
    int digit = 0;     // Key::Digit only: 0..9
    bool held = false; // a long press

    bool operator==(const KeyPress&) const = default;
};

// "KEY00", "KEY02 5", "KEY04H"; nullopt for a press the scanner has no line for (a
// digit outside 0-9, a digit held).
std::optional<std::string> KeyLine(const KeyPress& press);
// Whether the scanner answers the press: every one does but E held.
bool Answered(const KeyPress& press);
// Whether a front-end asks the user before it sends the press: E held leaves remote
// mode, and nothing the program sends is taken until the scanner is back in it.
bool AsksFirst(const KeyPress& press);
// The question asked first; empty for a press that needs none.
std::string_view Question(const KeyPress& press);
// "scan", "digit 5", "enter, held": the press in words.
std::string PressWords(const KeyPress& press);

} // namespace veldrix::face
