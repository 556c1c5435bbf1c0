#include "qt_wait.h"
#include "shell/console_box.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace veldrix {
namespace {

// The box shows `line` as one line in as few pieces as it may be cut into.
void ExpectOneLineInPieces(const QPlainTextEdit& box, const QString& line) {
    QString whole;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_LE(static_cast<std::size_t>(b.length() - 1), ConsoleBox::kLongestShownLine);
        whole += b.text();
    }
    EXPECT_EQ(whole, line);
    EXPECT_EQ(box.document()->blockCount(),
              static_cast<int>(
                  (static_cast<std::size_t>(line.size()) + ConsoleBox::kLongestShownLine - 1) /
                  ConsoleBox::kLongestShownLine));
}

TEST(ConsoleBox, KeepsEveryCharacterAndEndsALineOnlyAtCrLf) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    console.SetConsole("BANNER\r\n");
    console.AppendConsole("C001 F01183500\r"); // the scanner ends with a lone CR
    console.AppendConsole("\n");               // a LF that completes a CR LF split in two pieces
    console.AppendConsole("A\nB\r\x01Z");
    console.flush();
    EXPECT_EQ(console.ConsoleText(), std::string("BANNER\r\nC001 F01183500\r\nA\nB\r\x01Z"));
    EXPECT_EQ(box.toPlainText(), QString("BANNER\nC001 F01183500\nA B \x01Z"));
}

// A CR shown by one refresh and its LF by the next are still one line end; a CR
// whose next character is not a LF is a blank, whenever that character comes.
TEST(ConsoleBox, ACrLfSplitAcrossRefreshesIsOneBreak) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    struct Step {
        const char* name;
        std::string appended;
        QString shown;
    };
    const Step steps[] = {
        {"a channel line and its lone CR", "C001 F01465250 TF DF LF AF RF N000\r",
         "C001 F01465250 TF DF LF AF RF N000"},
        {"the next answer follows on the same line", "OK\r",
         "C001 F01465250 TF DF LF AF RF N000 OK"},
        {"the CR of the CR LF the upload appends", "OK\r\r",
         "C001 F01465250 TF DF LF AF RF N000 OK OK "},
        {"its LF, in a piece of its own", "\n", "C001 F01465250 TF DF LF AF RF N000 OK OK \n"},
        {"the next channel starts a line", "C002",
         "C001 F01465250 TF DF LF AF RF N000 OK OK \nC002"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        console.AppendConsole(step.appended);
        console.flush();
        EXPECT_EQ(box.toPlainText(), step.shown);
    }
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
        {"lone cr is a blank", "a\rb", false, "a b"},
        {"lone lf is a blank", "a\nb", false, "a b"},
        {"lf cr is two blanks", "a\n\rb", false, "a  b"},
        {"lf lf is two blanks", "a\n\nb", false, "a  b"},
        {"cr cr lf is a blank and a break", "a\r\r\nb", false, "a \nb"},
        {"a cr at the end waits for what follows", "a\r", false, "a"},
        {"lf after a cr of the previous piece ends the line", "\nb", true, "\nb"},
        {"another character after a cr of the previous piece", "b", true, " b"},
        {"cr after a cr of the previous piece", "\r\nb", true, " \nb"},
        {"nothing after a cr of the previous piece", "", true, ""},
        {"a channel of an upload is one line", "C001 F01465250 TF DF LF AF RF N000\rOK\rOK\r\r\n",
         false, "C001 F01465250 TF DF LF AF RF N000 OK OK \n"},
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
    console.AppendConsole("\nOK\r"); // no CR is pending after a clear: a LF alone
    console.flush();
    EXPECT_EQ(box.toPlainText(), " OK");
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

    EXPECT_TRUE(testing::waitUntil([&] { return box.toPlainText() == "C001 F01183500"; }));
    console.AppendConsole("OK\r\r\n");
    EXPECT_TRUE(testing::waitUntil([&] { return box.toPlainText() == "C001 F01183500 OK \n"; }));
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
        // Cut into pieces across the line ends, as a port delivers them, and
        // shown now and then between a CR and its LF.
        console.AppendConsole(line.substr(0, 2));
        console.AppendConsole(line.substr(2));
        if (i % 1000 == 0) {
            console.flush();
        }
        console.AppendConsole("\n");
        sent += line + "\n";
    }
    console.flush();

    EXPECT_EQ(console.ConsoleText(), sent);
    const std::size_t start = ConsoleBox::lastBreaksStart(sent, ConsoleBox::kShownLines - 1);
    ASSERT_GT(start, 0u);
    EXPECT_EQ(box.toPlainText(),
              ConsoleBox::displayText(std::string_view(sent).substr(start), false));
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
    ExpectOneLineInPieces(box,
                          QString::fromLatin1(sent.data(), static_cast<qsizetype>(sent.size())));
}

// The scanner ends each answer with a lone CR: answers that no CR LF follows stay on
// one line, shown in pieces, each answer a blank apart.
TEST(ConsoleBox, AnswersWithoutCrLfShareOneLineShownInPieces) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    std::string sent;
    QString expected;
    for (int i = 1; i <= 1000; ++i) {
        char answer[16];
        std::snprintf(answer, sizeof answer, "OK %06d", i);
        console.AppendConsole(std::string(answer) + "\r");
        sent += std::string(answer) + "\r";
        expected += (i > 1 ? " " : "") + QString::fromLatin1(answer);
        if (i % 100 == 0) {
            console.flush();
        }
    }
    console.flush();

    EXPECT_EQ(console.ConsoleText(), sent);
    SCOPED_TRACE("the last CR waits for what follows it");
    ExpectOneLineInPieces(box, expected);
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
        {"fewer breaks than asked", "a\r\nb\r\n", 5, 0},
        {"as many as asked", "a\r\nb\r\n", 2, 0},
        {"one more", "a\r\nb\r\nc\r\n", 2, 3},
        {"what follows the last break comes along", "a\r\nb\r\nc", 1, 3},
        {"cr alone is no break", "a\rb\rc", 0, 0},
        {"lf alone is no break", "a\nb\nc", 0, 0},
        {"lf cr is no break", "a\n\rb", 0, 0},
        {"cr cr lf is one break", "a\r\r\nb\r\r\nc", 1, 4},
        {"a long line breaks where the box breaks it", longLine, 0, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConsoleBox::lastBreaksStart(row.text, row.breaks), row.start);
    }
}

} // namespace
} // namespace veldrix
