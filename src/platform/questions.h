#pragma once
// A question over a window whose buttons say what they do ("Save", "Discard",
// "Cancel"), for programs that word their questions so. Texts are UTF-8.

#include <string>
#include <vector>

namespace veldrix {

struct Question {
    enum class Icon { Question, Warning, Information };
    Icon icon = Icon::Question;
    std::string text;   // what will change, in a sentence or two
    std::string detail; // more, shown below it; may be empty
    // In the order shown. The first is the default, chosen by Enter.
    std::vector<std::string> buttons;
    // The button that Escape and closing the box choose: the one that changes nothing.
    int escape = 0;
};

class Questions {
public:
    virtual ~Questions() = default;
    // The index of the button chosen: a box closed without a choice gives `escape`.
    virtual int ask(const Question& question) = 0;
};

} // namespace veldrix
