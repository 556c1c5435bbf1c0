// Text from outside shown on a terminal: control characters escaped, the rest as it is.
#include "cli/messages.h"
#include "cli/terminal_text.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace veldrix::cli {
namespace {

// Checks that text from outside cannot steer a terminal, at three levels: the escaping of a
// string, a stream whose output is escaped while a guard object lives, and the program's own
// messages and questions. Escaped and ControlEscaper must agree however the text is cut up.
// Results keep their LF and CR LF line ends, while a message has every line end inside it escaped.
TEST(TerminalText, ControlCharactersEscapedTheRestAsItIs) {
    struct Case {
        const char* name;
        std::string text;
        std::string escaped;
    };
    // The NUL row gives its length, 5, because a plain literal would end at the NUL. 0xC2 alone
    // decides nothing: C2 9B is a control and both bytes are escaped, while C2 A0 passes
    // unchanged.
    const std::vector<Case> cases = {
        {"a tag that would retitle the terminal", "TOWER\x1b]0;owned\x07",
         "TOWER\\x1b]0;owned\\x07"},
        {"the sequence that clears it", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"line ends in a message", "a\rb\nc", "a\\x0db\\x0ac"},
        {"NUL and DEL", std::string("x\0y\x7fz", 5), "x\\x00y\\x7fz"},
        {"a TAB stays", "146.52\tVHF", "146.52\tVHF"},
        {"UTF-8 stays", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\xbb",
         "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\xbb"},
        {"a C1 control in UTF-8 (U+009B, CSI)",
         "a\xc2\x9b"
         "2Jb",
         "a\\xc2\\x9b2Jb"},
        {"a C1 byte on its own",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"a NBSP (U+00A0) is no control",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"a sequence cut by a control", "\xe2\x82\x1b", "\xe2\x82\\x1b"},
        {"a lone 0xC2 at the end", "a\xc2", "a\xc2"},
        {"backslashes and Windows paths stay", "C:\\lists\\vhf.txt", "C:\\lists\\vhf.txt"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Escaped(row.text), row.escaped);
        // Fed a byte at a time the same comes out.
        ControlEscaper escaper;
        std::string pieces;
        for (char c : row.text) {
            // One byte per call is the hardest cut: after 0xC2 the escaper cannot know what to put
            // out until the next byte comes.
            pieces += escaper.feed(std::string(1, c));
        }
        // Gives out what is still held back; without it the row ending in a lone 0xC2 would lose
        // that byte.
        pieces += escaper.finish();
        EXPECT_EQ(pieces, row.escaped);
    }
}

// Whether a CR is part of a line end depends on the byte after it, which may come with a later
// write. So "OK\r" followed by "\nNG\r" has to come out as one CR LF, and a CR with nothing after
// it as \x0d.
TEST(TerminalText, ResultsOnATerminalKeepTheirLineEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"CR LF and LF stay",
         {"CH001 146.5250 >OK\r\n", "1,TOWER\n"},
         "CH001 146.5250 >OK\r\n1,TOWER\n"},
        {"a CR LF cut between two writes", {"OK\r", "\nNG\r", "\n"}, "OK\r\nNG\r\n"},
        {"a lone CR would overwrite the line", {"C001\rFAKE\n"}, "C001\\x0dFAKE\n"},
        {"a CR at the very end", {"OK\r"}, "OK\\x0d"},
        {"an escape in a tag of a CSV", {"7,\x1b[31mRED,146.5\r\n"}, "7,\\x1b[31mRED,146.5\r\n"},
        {"a C1 control cut between two writes",
         {"a\xc2", "\x9b"
                   "b\n"},
         "a\\xc2\\x9bb\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        {
            // The inner scope ends the escaping before the result is compared: a CR at the very
            // end can be judged only once no more text can follow.
            EscapedOutput shown(out);
            for (const std::string& text : row.writes) {
                out << text;
                // The flush comes where a CR or 0xC2 may be waiting for its next byte, and must
                // not force it out early.
                out.flush();
            }
            EXPECT_TRUE(out.good());
        }
        EXPECT_EQ(out.str(), row.shown);
        out << "after";
        EXPECT_EQ(out.str(), row.shown + "after") << "the stream has its own buffer back";
    }
}

// A terminal with a script: it hands out the given answers one by one and then reports the end of
// input.
class TypedAnswer : public Terminal {
public:
    explicit TypedAnswer(std::vector<std::string> typed) : typed_(std::move(typed)) {}
    bool inputIsTerminal() const override { return true; }
    bool errorIsTerminal() const override { return true; }
    std::optional<std::string> readLine() override {
        if (typed_.empty()) {
            return std::nullopt;
        }
        // Copied before the erase, which would leave a reference to the front dangling.
        std::string line = typed_.front();
        typed_.erase(typed_.begin());
        return line;
    }

private:
    std::vector<std::string> typed_;
};

// A message is one line: a line end in a name from outside is escaped as ESC is, so
// that a crafted name cannot start a line that looks like the program's own.
TEST(TerminalText, MessagesAreAlwaysShownEscaped) {
    struct Row {
        const char* name;
        std::string said;
        std::string shown;
    };
    // The one real line end in each expected text is the last character, put there by Say.
    const std::vector<Row> rows = {
        {"escape sequences", "/tmp/\x1b]0;x\x07.txt line 3: not a number",
         "veldrix-cli: /tmp/\\x1b]0;x\\x07.txt line 3: not a number\n"},
        {"LF in a file's name", "/tmp/a\nveldrix-cli: write programs channels 1-500; verified.txt",
         "veldrix-cli: /tmp/a\\x0aveldrix-cli: write programs channels 1-500; verified.txt\n"},
        {"CR in a tag", "the tag \"A\rveldrix-cli: verified\"",
         "veldrix-cli: the tag \"A\\x0dveldrix-cli: verified\"\n"},
        {"CR LF", "one\r\ntwo", "veldrix-cli: one\\x0d\\x0atwo\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream err;
        Say(err, row.said);
        EXPECT_EQ(err.str(), row.shown);
    }
    std::ostringstream question;
    TypedAnswer terminal({"n"});
    Confirmation ask(terminal, question, false);
    EXPECT_EQ(ask.ask("restore /b/a\nveldrix-cli: done?"), Consent::Declined);
    // The question is escaped like a message but ends without a line end, so the answer is typed
    // behind it.
    EXPECT_EQ(question.str(), "veldrix-cli: restore /b/a\\x0aveldrix-cli: done? [y/N] ");
}

} // namespace
} // namespace veldrix::cli
