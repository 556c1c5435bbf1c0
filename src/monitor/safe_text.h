#pragma once
// Text from a log or the scanner, made safe to show: on a terminal a control
// character could move the cursor or change the colours, and in an SVG file it
// would make the XML unreadable.

#include <string>
#include <string_view>

namespace veldrix::monitor {

// Valid UTF-8 without control characters (C0, DEL, C1): each byte that is not part
// of a valid character, and each control character, becomes "?".
std::string PrintableText(std::string_view text);
// How many characters PrintableText(text) shows, for lining up columns.
std::size_t PrintedWidth(std::string_view text);
// PrintableText with &, <, >, " and ' as XML entities: for element text and
// attribute values alike.
std::string XmlText(std::string_view text);

} // namespace veldrix::monitor
