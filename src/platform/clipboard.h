#pragma once
// The system's clipboard, as text (UTF-8).

#include <string>

namespace veldrix {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() = 0; // empty when it holds no text
    virtual void setText(const std::string& text) = 0;
};

} // namespace veldrix
