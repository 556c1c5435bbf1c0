// Broken ports against the probe, the upload and the read-back, in virtual time:
// a scanner that is silent, talks garbage or answers one character short, a port
// whose writes fail, a device that vanishes. Each ends cleanly, as the fault matrix
// checks end to end: no hang, the cursor and the controls back, capture off, the
// port closed when the device is gone, the files as they should be.
#include "fake_link_view.h"
#include "link/port_connection.h"
#include "transfer_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

const char* const kReport = "/work/Output.txt";
const char* const kSaved = "/work/saved.txt";

// The transfers' view of the window: OPEN as the link's view has it.
class SessionTransferView : public FakeTransferView {
public:
    explicit SessionTransferView(const FakeLinkView& link) : link_(link) {}
    int openValue() const override { return link_.open; }

private:
    const FakeLinkView& link_;
};

// One session of the window: OPEN with its probe, then an upload or a read-back, on
// one port answered by the simulated scanner.
struct SessionRig {
    SessionRig() {
        linkView.onOpenChanged = [this] { connection.OnOpenClick(); };
        channel.setDeviceLostHandler([this] { connection.OnDeviceLost(); });
        scanner.delayMs = 20;
        state.WorkDir = "/work";
        state.OutputFile = kReport;
        int row = 0;
        for (double mhz : {146.52, 155.005, 446.0}) {
            state.Channels(++row) = {mhz, "5K", ""};
        }
        state.ChannelCount = 3;
        for (int n = 1; n <= 4; ++n) { // what the read-back finds
            scanner.hold(n, 1180000 + 10000L * n);
        }
        dialog.choose(kSaved);
    }

    FakeSerialPort port;
    SimulatedScanner scanner{port};
    VirtualPacer pacer{&port};
    BufferConsole console;
    RunState state;
    CommandChannel channel{port, console, state};
    FakeLinkView linkView;
    SessionTransferView transferView{linkView};
    FakeMessageBoxes messages;
    FakeFileDialog dialog;
    MemoryFiles files;
    FakeCursor cursor;
    LinkContext link{state, console, linkView, channel, messages, pacer};
    PortConnection connection{link};
    TransferContext transfer{state,  console, transferView, channel, messages,
                             dialog, files,   pacer,        cursor};
};

// Garbage: bytes of every kind, control characters among them, then a CR.
const std::string kGarbage = std::string("#\x01\xfe?\x7f\x1b[", 7) + "\r";

struct BrokenPort {
    const char* name;
    // Breaks the line from the n-th line written on (from 1; 1 is the probe): its
    // answer and every later one, its write and every later one, or the device
    // vanishing as that line reaches it.
    std::function<void(SessionRig&, std::size_t from)> breakFrom;
};

const std::vector<BrokenPort> kBroken = {
    {"silent", [](SessionRig& r,
                  std::size_t from) { r.scanner.fault = AfterLines(from - 1, Delivery::Never()); }},
    {"garbage",
     [](SessionRig& r, std::size_t from) {
         r.scanner.fault = AfterLines(from - 1, Delivery::Instead(kGarbage, 20));
     }},
    {"answers one character short",
     [](SessionRig& r, std::size_t from) {
         r.scanner.fault = AfterLines(from - 1, Delivery::Short(20));
     }},
    {"writes fail",
     [](SessionRig& r, std::size_t from) {
         r.scanner.onLine = [&r, from](const std::string&) {
             if (r.scanner.heard == from - 1) {
                 r.port.writeFailure = Failure{5, "Input/output error"};
             }
         };
         if (from == 1) {
             r.port.writeFailure = Failure{5, "Input/output error"};
         }
     }},
    {"the device vanishes",
     [](SessionRig& r, std::size_t from) {
         r.scanner.onLine = [&r, from](const std::string&) {
             if (r.scanner.heard == from) {
                 r.port.vanish();
             }
         };
     }},
};

const char* const kNotFound = "RADIO NOT FOUND\r\nPRESS [E] FOR 2S, SPEED 19200BDS";

const BrokenPort& Broken(const std::string& name) {
    for (const BrokenPort& broken : kBroken) {
        if (broken.name == name) {
            return broken;
        }
    }
    throw std::invalid_argument("no broken port " + name);
}

// What holds after any of them, whatever the operation: nothing left half done.
void ExpectCleanEnd(const SessionRig& r) {
    EXPECT_EQ(r.cursor.busy, 0) << "the cursor is back";
    EXPECT_FALSE(r.state.Capturing) << "capture is off";
    EXPECT_TRUE(r.transferView.fileCommandEnabled) << "the File command is back";
    EXPECT_FALSE(r.state.OpenGuard);
    const bool connected = r.connection.state() == LinkState::Connected;
    EXPECT_EQ(r.port.isOpen(), connected) << "the port is open exactly while connected";
    EXPECT_EQ(r.linkView.open, connected ? 1 : 0);
    EXPECT_EQ(r.linkView.scannerEnabled, connected);
    EXPECT_EQ(r.linkView.portEnabled, !connected);
    for (const auto& [path, file] : r.files.files) {
        EXPECT_FALSE(file.open) << path << " is closed";
    }
}

// Connected over a sound line, which then breaks from the n-th line written.
std::unique_ptr<SessionRig> ConnectedThenBroken(const BrokenPort& broken, std::size_t from) {
    auto rig = std::make_unique<SessionRig>();
    broken.breakFrom(*rig, from);
    rig->linkView.userSetsOpen(1);
    EXPECT_EQ(rig->connection.state(), LinkState::Connected);
    rig->messages.shown.clear();
    return rig;
}

TEST(BrokenPort, Probe) {
    struct Row {
        const char* port;
        LinkState link;
        std::string console;
        std::string box; // "" for none
        std::size_t linesSent;
        std::int64_t endsBy; // virtual ms
    };
    const std::vector<Row> rows = {
        {"silent", LinkState::Closed, "", kNotFound, 1, 1000},
        {"garbage", LinkState::Closed, kGarbage, kNotFound, 1, 1000},
        // "VR" is there: found, once the deadline says the CR is not coming.
        {"answers one character short", LinkState::Connected, "VR1.00", "RADIO CONNECTED VR1.00", 1,
         1000},
        {"writes fail", LinkState::Closed, "Com Port 3 Error: 5 Input/output error", "", 0, 0},
        {"the device vanishes", LinkState::Closed,
         "RADIO DISCONNECTED: the device on Com Port 3 is gone", "", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        auto rig = std::make_unique<SessionRig>();
        Broken(row.port).breakFrom(*rig, 1);

        rig->linkView.userSetsOpen(1);

        EXPECT_EQ(rig->connection.state(), row.link);
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
        EXPECT_EQ(rig->messages.shown.empty() ? "" : rig->messages.shown.back().text, row.box);
        EXPECT_EQ(rig->port.lines.size(), row.linesSent);
        EXPECT_LE(rig->pacer.nowMs(), row.endsBy);
        ExpectCleanEnd(*rig);
    }
}

TEST(BrokenPort, Upload) {
    struct Row {
        const char* port;
        LinkState link;
        std::string console;
        std::size_t linesSent;
        std::int64_t endsBy;
        Lines report; // none: no report file, and no "generated" box
    };
    const std::string stripped = "#\xfe?\x7f["; // the garbage without its control characters
    const std::string group = kGarbage + kGarbage + kGarbage + "\r\n"; // a channel's answers
    const std::vector<Row> rows = {
        {"silent",
         LinkState::Connected,
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 2",
         7,
         2100,
         {}},
        {"garbage",
         LinkState::Connected,
         "C001 F01190000 TF DF LF AF RF N000\rOK\rOK\r\r\n" + group + group,
         10,
         200,
         {"CH001 146.5200 >OK", "CH002 155.0050 >" + stripped, "CH003 446.0000 >" + stripped}},
        {"answers one character short",
         LinkState::Connected,
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 2",
         7,
         2100,
         {}},
        {"writes fail", LinkState::Connected, "ERR:  5\r\nInput/output error", 4, 100, {}},
        {"the device vanishes",
         LinkState::Closed,
         "ERR:  6\r\nThe device is gone (unplugged or switched off)",
         6,
         100,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        // The probe and channel 1's MA, ST and PM go through; channel 2's MA meets the fault.
        auto rig = ConnectedThenBroken(Broken(row.port), 5);
        rig->files.files[kReport] = {"an old report\r\n", false};

        UploadChannels(rig->transfer);

        EXPECT_EQ(rig->connection.state(), row.link);
        EXPECT_EQ(rig->console.ConsoleText(), row.console);
        EXPECT_EQ(rig->port.lines.size(), row.linesSent);
        EXPECT_LE(rig->pacer.nowMs(), 20 + row.endsBy); // the probe took 20
        EXPECT_EQ(rig->files.lines(kReport), row.report) << "an old report is never left";
        EXPECT_EQ(rig->messages.shown.back().text,
                  row.report.empty() ? std::string(kConfirmUpload) : "/work/Output.txt generated");
        ExpectCleanEnd(*rig);
    }
}

TEST(BrokenPort, ReadBack) {
    struct Row {
        const char* port;
        LinkState link;
        std::optional<std::string> console; // nothing: not pinned here
        std::size_t linesSent;
        std::int64_t endsBy;
        std::size_t fileLines;
        Lines first; // the first lines of the file
    };
    const std::string one = "CH001 119.0000 >C001 F01190000 TF DF LF AF RF N000";
    const std::string garbage = "0.0000 >#\xfe?\x7f[";
    const std::vector<Row> rows = {
        {"silent",
         LinkState::Connected,
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 4",
         5,
         3100,
         4,
         {one, "CH002 0.0000 >", "CH003 0.0000 >", "CH004 0.0000 >"}},
        {"garbage",
         LinkState::Connected,
         kGarbage,
         501,
         10100,
         500,
         {one, "CH002 " + garbage, "CH003 " + garbage}},
        // The lines are there, only their CRs are missing: the scanner counts as silent.
        {"answers one character short",
         LinkState::Connected,
         "ERR:  24\r\nRADIO NOT ANSWERING at channel 4",
         5,
         3100,
         4,
         {one, "CH002 120.0000 >C002 F01200000 TF DF LF AF RF N000",
          "CH003 121.0000 >C003 F01210000 TF DF LF AF RF N000",
          "CH004 122.0000 >C004 F01220000 TF DF LF AF RF N000"}},
        // A poll that cannot be written is lost; the run goes on to channel 500.
        {"writes fail", LinkState::Connected, "", 2, 100, 500, {one, "CH002 0.0000 >"}},
        // The device going away ends the run: the channels after it would read as
        // empty, and the one being read would keep the program's word of the loss.
        {"the device vanishes",
         LinkState::Closed,
         "RADIO DISCONNECTED: the device on Com Port 3 is gone",
         3,
         100,
         1,
         {one}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        // The probe and channel 1's MA go through; channel 2's meets the fault.
        auto rig = ConnectedThenBroken(Broken(row.port), 3);

        ReadBackChannels(rig->transfer);

        EXPECT_EQ(rig->connection.state(), row.link);
        if (row.console) {
            EXPECT_EQ(rig->console.ConsoleText(), *row.console);
        }
        EXPECT_EQ(rig->port.lines.size(), row.linesSent);
        EXPECT_LE(rig->pacer.nowMs(), 20 + row.endsBy);
        const Lines saved = rig->files.lines(kSaved);
        EXPECT_EQ(saved.size(), row.fileLines);
        EXPECT_EQ(Lines(saved.begin(), saved.begin() + std::min(saved.size(), row.first.size())),
                  row.first);
        ExpectCleanEnd(*rig);
    }
}

} // namespace
} // namespace veldrix::testing
