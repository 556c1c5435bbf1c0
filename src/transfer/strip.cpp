#include "channels/number_parse.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"

#include <algorithm>

namespace veldrix {

void StripControlChars(std::string& text) {
    // Bytes above 127 are characters of their own: compare unsigned.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string ReplyText(std::string_view console) {
    std::string text = Trim(console);
    StripControlChars(text);
    return text;
}

} // namespace veldrix
