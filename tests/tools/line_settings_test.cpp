// Whether the scanner and a client understand each other, from the client's line settings.

#include "line_settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

// Leaves the framing at 8N1 unless a row says otherwise, so a row with only two speeds differs
// from the scanner in speed alone.
LineSettings Client(int send, int receive, int bits = 8, char parity = 'N', int stop = 1) {
    return LineSettings{send, receive, bits, parity, stop};
}

TEST(LineCheck, UnderstandsOnlyTheScannersOwnSpeedAndFraming) {
    struct Row {
        const char* name;
        int scannerBaud;
        LineSettings client;
        bool read;   // the scanner reads the client
        bool beRead; // the client reads the scanner
    };
    // The two directions are judged apart by speed: a client sending at 9600 and listening at
    // 19200 is read by a 9600 scanner but cannot read its answers. Framing has one value for both
    // directions, so a wrong data bit count, parity or stop bit count fails both even when the
    // speeds agree. The speed -1 matches no scanner speed.
    const std::vector<Row> rows = {
        {"9600 8N1 on both ends", 9600, Client(9600, 9600), true, true},
        {"19200 8N1 on both ends", 19200, Client(19200, 19200), true, true},
        {"client at 19200, scanner at 9600", 9600, Client(19200, 19200), false, false},
        {"client at 9600, scanner at 19200", 19200, Client(9600, 9600), false, false},
        {"client at 4800", 9600, Client(4800, 4800), false, false},
        {"client at the system's default 38400", 9600, Client(38400, 38400), false, false},
        {"speed the table does not know", 9600, Client(-1, -1), false, false},
        {"client sends right, listens wrong", 9600, Client(9600, 19200), true, false},
        {"client sends wrong, listens right", 9600, Client(19200, 9600), false, true},
        {"seven data bits", 9600, Client(9600, 9600, 7), false, false},
        {"even parity", 9600, Client(9600, 9600, 8, 'E'), false, false},
        {"odd parity", 9600, Client(9600, 9600, 8, 'O'), false, false},
        {"two stop bits", 9600, Client(9600, 9600, 8, 'N', 2), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LineCheck check(ScannerLine(row.scannerBaud));
        EXPECT_EQ(check.canRead(row.client), row.read);
        EXPECT_EQ(check.canBeRead(row.client), row.beRead);
    }
}

TEST(LineCheck, NotesEachChangeOfVerdictOnce) {
    // One object serves the whole test because noteChange compares with what it was last given;
    // the order of the calls is therefore part of what is tested.
    LineCheck check(ScannerLine(9600));
    // A matching client from the start is nothing to note.
    EXPECT_EQ(check.noteChange(Client(9600, 9600)), "");
    EXPECT_EQ(check.noteChange(Client(19200, 19200)),
              "client at 19200 8N1, scanner at 9600 8N1: the scanner cannot read it and "
              "answers nothing it can read");
    // The same settings again give an empty text, so a caller can ask as often as it likes and log
    // just what is not empty.
    EXPECT_EQ(check.noteChange(Client(19200, 19200)), "");
    // Another wrong setting is a new reason.
    EXPECT_EQ(check.noteChange(Client(9600, 9600, 8, 'E')),
              "client at 9600 8E1, scanner at 9600 8N1: the scanner cannot read it and "
              "answers nothing it can read");
    // Coming back to matching settings is noted once too, but only because a mismatch came before
    // it.
    EXPECT_EQ(check.noteChange(Client(9600, 9600)),
              "client at 9600 8N1, as the scanner: understood");
    EXPECT_EQ(check.noteChange(Client(9600, 9600)), "");
    EXPECT_EQ(check.noteChange(Client(9600, 4800)),
              "client at 9600/4800 8N1, scanner at 9600 8N1: the scanner cannot read it and "
              "answers nothing it can read");
}

} // namespace
} // namespace veldrix::sim
