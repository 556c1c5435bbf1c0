#pragma once
// The clipboard on QGuiApplication's.

#include "platform/clipboard.h"

namespace veldrix {

class QtClipboard : public Clipboard {
public:
    std::string text() override;
    void setText(const std::string& text) override;
};

} // namespace veldrix
