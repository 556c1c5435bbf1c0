#include "qt_wait.h"
#include "shell/console_box.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <string>

namespace veldrix {
namespace {

TEST(ConsoleBox, KeepsEveryCharacterAndShowsEachLineEndAsOneBreak) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    console.SetConsole("BANNER\r\n");
    console.AppendConsole("C001 F01183500\r"); // the scanner ends with a lone CR
    console.AppendConsole("\n");               // a LF that completes a CR LF split in two pieces
    console.AppendConsole("A\nB\r\x01Z");
    console.flush();
    EXPECT_EQ(console.ConsoleText(), std::string("BANNER\r\nC001 F01183500\r\nA\nB\r\x01Z"));
    EXPECT_EQ(box.toPlainText(), QString("BANNER\nC001 F01183500\nA\nB\n\x01Z"));
}

TEST(ConsoleBox, DisplayTextTable) {
    struct Row {
        const char* name;
        std::string text;
        bool afterCr;
        QString shown;
    };
    const Row rows[] = {
        {"cr lf is one break", "a\r\nb", false, "a\nb"},
        {"lone cr breaks", "a\rb", false, "a\nb"},
        {"lone lf breaks", "a\nb", false, "a\nb"},
        {"lf after a cr of the previous piece", "\nb", true, "b"},
        {"lf lf gives two breaks", "a\n\nb", false, "a\n\nb"},
        {"cr cr gives two breaks", "a\r\rb", false, "a\n\nb"},
        {"byte above 127 is its latin-1 character", "\xe9", false, QString(QChar(0xe9))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConsoleBox::displayText(row.text, row.afterCr), row.shown);
    }
}

TEST(ConsoleBox, ClearEmptiesBothBufferAndBox) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    console.AppendConsole("VR1.00\r");
    console.ClearConsole();
    console.flush();
    EXPECT_EQ(console.ConsoleText(), "");
    EXPECT_EQ(box.toPlainText(), "");
    console.AppendConsole("\nOK\r"); // no CR is pending after a clear
    console.flush();
    EXPECT_EQ(box.toPlainText(), "\nOK\n");
}

// A change while the box is quiet shows at once; what follows at once is held
// back and shown together by the next refresh, from the event loop. The text
// itself is exact at every moment.
TEST(ConsoleBox, ShowsAChangeAtOnceAndWhatFollowsAtTheNextRefresh) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    console.SetConsole("help");
    EXPECT_EQ(box.toPlainText(), "help");

    console.ClearConsole();
    console.AppendConsole("C001 F0118");
    console.AppendConsole("3500\r");
    EXPECT_EQ(console.ConsoleText(), "C001 F01183500\r");
    EXPECT_EQ(box.toPlainText(), "help") << "held back until the refresh";

    EXPECT_TRUE(testing::waitUntil([&] { return box.toPlainText() == "C001 F01183500\n"; }));
    console.AppendConsole("OK\r");
    EXPECT_TRUE(testing::waitUntil([&] { return box.toPlainText() == "C001 F01183500\nOK\n"; }));
}

// A scanner that never stops talking: the text keeps every byte; the box shows
// the last lines, exactly, and what scrolled out of it is still in the text.
TEST(ConsoleBox, AFloodKeepsTheWholeTextAndShowsItsLastLines) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    std::string sent;
    const int lines = ConsoleBox::kShownLines + 5000;
    for (int i = 1; i <= lines; ++i) {
        const std::string line = "OK " + std::to_string(i) + "\r";
        // Cut into pieces across the line ends, as a port delivers them.
        console.AppendConsole(line.substr(0, 2));
        console.AppendConsole(line.substr(2));
        sent += line;
        if (i % 1000 == 0) {
            console.flush();
        }
    }
    console.flush();

    EXPECT_EQ(console.ConsoleText(), sent);
    const std::size_t start = ConsoleBox::lastBreaksStart(sent, ConsoleBox::kShownLines - 1);
    ASSERT_GT(start, 0u);
    EXPECT_EQ(box.toPlainText(),
              ConsoleBox::displayText(std::string_view(sent).substr(start), true));
    EXPECT_LE(box.document()->blockCount(), ConsoleBox::kShownLines);
}

// A line that never ends is shown in pieces, so that showing more of it does
// not lay all of it out again; the text keeps it whole.
TEST(ConsoleBox, ALineWithoutEndIsShownInPieces) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    std::string sent;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece(7, static_cast<char>('a' + i % 26));
        console.AppendConsole(piece);
        sent += piece;
        if (i % 100 == 0) {
            console.flush();
        }
    }
    console.flush();

    EXPECT_EQ(console.ConsoleText(), sent);
    QString whole;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_LE(static_cast<std::size_t>(b.length() - 1), ConsoleBox::kLongestShownLine);
        whole += b.text();
    }
    EXPECT_EQ(whole, QString::fromLatin1(sent.data(), static_cast<qsizetype>(sent.size())));
    EXPECT_EQ(box.document()->blockCount(),
              static_cast<int>((sent.size() + ConsoleBox::kLongestShownLine - 1) /
                               ConsoleBox::kLongestShownLine));
}

TEST(ConsoleBox, WhereTheLastBreaksBegin) {
    const std::string longLine(ConsoleBox::kLongestShownLine + 10, 'x');
    struct Row {
        const char* name;
        std::string text;
        std::size_t breaks;
        std::size_t start;
    };
    const Row rows[] = {
        {"fewer breaks than asked", "a\rb\r", 5, 0},
        {"as many as asked", "a\rb\r", 2, 0},
        {"one more", "a\rb\rc\r", 2, 2},
        {"what follows the last break comes along", "a\rb\rc", 1, 2},
        {"cr lf is one break", "a\r\nb\r\nc", 1, 2},
        {"lf alone is one break", "a\nb\nc", 1, 2},
        {"a long line breaks where the box breaks it", longLine, 0, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConsoleBox::lastBreaksStart(row.text, row.breaks), row.start);
    }
}

} // namespace
} // namespace veldrix
