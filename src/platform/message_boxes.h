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
    // The same for a text that starts with a path, shown as the file system names it
    // (the rest, like every other text, is one character per byte).
    virtual void informAboutFile(const std::string& path, const std::string& text,
                                 MessageIcon icon) {
        inform(path + text, icon);
    }
    // Question icon, OK and Cancel. True for OK; Cancel and closing the box give false.
    virtual bool confirm(const std::string& text) = 0;
};

} // namespace veldrix
