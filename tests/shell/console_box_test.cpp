#include "shell/console_box.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

TEST(ConsoleBox, KeepsEveryCharacterAndShowsEachLineEndAsOneBreak) {
    QPlainTextEdit box;
    ConsoleBox console(&box);
    console.SetConsole("BANNER\r\n");
    console.AppendConsole("C001 F01183500\r"); // the scanner ends with a lone CR
    console.AppendConsole("\n");               // a LF that completes a CR LF split in two pieces
    console.AppendConsole("A\nB\r\x01Z");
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
    EXPECT_EQ(console.ConsoleText(), "");
    EXPECT_EQ(box.toPlainText(), "");
    console.AppendConsole("\nOK\r"); // no CR is pending after a clear
    EXPECT_EQ(box.toPlainText(), "\nOK\n");
}

} // namespace
} // namespace veldrix
