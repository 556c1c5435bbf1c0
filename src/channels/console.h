#pragma once
// The console: what the user reads, and the buffer in which replies are searched.
// ConsoleText() returns exactly the characters put in, CR and LF included.

#include <string>
#include <string_view>

namespace veldrix {

class Console {
public:
    virtual ~Console() = default;
    virtual void SetConsole(std::string_view text) = 0;
    virtual void ClearConsole() = 0;
    virtual void AppendConsole(std::string_view text) = 0;
    virtual const std::string& ConsoleText() const = 0;
};

// A console that is only a buffer: for tests and for the window to build on.
class BufferConsole : public Console {
public:
    void SetConsole(std::string_view text) override {
        text_.assign(text);
        changed();
    }
    void ClearConsole() override {
        text_.clear();
        changed();
    }
    void AppendConsole(std::string_view text) override {
        text_.append(text);
        changed();
    }
    const std::string& ConsoleText() const override { return text_; }

protected:
    // Called after every change, e.g. to refresh a widget.
    virtual void changed() {}

private:
    std::string text_;
};

} // namespace veldrix
