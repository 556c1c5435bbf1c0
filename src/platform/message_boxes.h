#pragma once
// Modal message boxes over the window, always titled "VELDRIX".

#include <string>

namespace veldrix {

enum class MessageIcon { Information, Exclamation };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // OK button only.
    virtual void inform(const std::string& text, MessageIcon icon) = 0;
    // Question icon, OK and Cancel. True for OK; Cancel and closing the box give false.
    virtual bool confirm(const std::string& text) = 0;
};

} // namespace veldrix
