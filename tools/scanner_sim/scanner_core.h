#pragma once
// The simulated UBC780XLT: its memory and its answers, as a pure function of the
// bytes received and of the time it is told. No clock, no I/O: the runner decides
// when answers go out.

#include "channels/scanner.h"
#include "front_panel.h"
#include "lcd.h"
#include "scan_model.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::sim {

// The scanner's own numbers, from the one table of them.
inline constexpr int kChannelCount = scanner::kChannels;
// Frequencies are kept as the scanner writes them: in units of 100 Hz.
inline constexpr long kUnitsPerMHz = scanner::kUnitsPerMHz;
// A channel's text tag shows in a field of this many characters of the display.
inline constexpr std::size_t kTagLength = scanner::kNameLength;

// A channel's mode when it has none of its own: the band's, which "PM" puts back.
inline constexpr const char* kBandMode = "AUTO";
// The delay's time until one is set, and after "PM".
inline constexpr const char* kDefaultDelayTime = "+2";

struct Channel {
    long frequency = 0; // 100 Hz units, 0 for an empty channel
    bool trunked = false;
    bool delay = false;
    bool lockout = false;
    bool attenuator = false;
    bool record = false;
    int tone = 0; // 0 for none, at most 999
    std::string step = "5K";
    std::string tag; // at most kTagLength characters, not part of the channel line
    // Not in the channel line either: "RM" and "DL" with the channel selected.
    std::string mode = kBandMode;
    std::string delayTime = kDefaultDelayTime; // what the delay holds while it is on

    bool operator==(const Channel&) const = default;
};

// "C001 F01183500 TF DN LF AF RF N000" for channel 1 (1..500).
std::string FormatChannelLine(int number, const Channel& channel);
// The inverse; nullopt unless the text is exactly one such line.
std::optional<std::pair<int, Channel>> ParseChannelLine(std::string_view line);

// "TA C 001 TOWER" for channel 1's tag: the answer to "TA C 001", and how the memory
// file keeps it.
std::string FormatTagLine(int number, const std::string& tag);

// How the memory file keeps a channel's mode and delay time, neither of which its
// channel line shows: "C001 RM NFM", "C001 DLN -5" (written only where they are not
// kBandMode and kDefaultDelayTime).
std::string FormatModeLine(int number, const Channel& channel);
std::string FormatDelayTimeLine(int number, const Channel& channel);
// Takes such a line into `memory`; false, with nothing changed, for any other line.
bool LoadPartLine(std::string_view line, std::array<Channel, kChannelCount>& memory);

// Which frequencies "PM" and "RF" take.
enum class BandCheck {
    Wide,     // 25 to 1300 MHz, every frequency the program may send
    Receiver, // only the receiver's bands: 25-512, 806-956 (cellular excluded), 1240-1300 MHz
};

bool InBands(long frequency, BandCheck check);

// Cuts the incoming bytes into command lines at CR. LF is dropped wherever it stands.
class LineFramer {
public:
    // The completed line when `byte` is a CR, otherwise nullopt.
    std::optional<std::string> push(char byte);

private:
    std::string pending_;
};

class ScannerCore {
public:
    explicit ScannerCore(BandCheck bands = BandCheck::Receiver);

    // The time on the simulator's clock (ms) at the commands that follow: the
    // receiver's scan and what is on the air move on to it.
    void setTime(double ms);
    ScanModel& scan() { return scan_; }

    // Bytes in, complete answers out, each ended by a single CR.
    std::vector<std::string> feed(std::string_view bytes);
    // One command line without its CR. The answer ends with CR; an empty line has none.
    std::optional<std::string> execute(std::string_view line);

    const Channel& channel(int number) const; // 1..500
    void setChannel(int number, const Channel& channel);

    // Memory as text: the 500 channel lines, each ended by LF, and after each channel
    // its tag line (with a tag), then its mode line and delay time line (where not the
    // defaults).
    std::string dumpMemory() const;
    // Takes any number of channel and tag lines (LF or CR LF ended); what they do not
    // name stays as it is. False, with memory unchanged, when a line is neither.
    bool loadMemory(std::string_view text);

    // The channel in manual mode; 0 before the first "MA nnn" and while tuned with "RF".
    int selectedChannel() const { return selected_; }
    // The channel "MA" alone reports: the last one selected, 1 at first.
    int currentChannel() const { return current_; }
    // The receiver's mode and attenuator: the selected channel's, or the tuned one's.
    const std::string& mode() const;
    bool attenuator() const;
    // The scanner sends its squelch reports unasked ("QUN", until "QUF").
    bool reportsSquelch() const { return squelchReports_; }
    void setSquelchReports(bool on) { squelchReports_ = on; }
    // The report the scanner sends unasked by now, if any: "+" or "-" and CR, once
    // each time the squelch opens or closes while its reports are on.
    std::optional<std::string> unaskedReport();
    long vfoFrequency() const { return vfo_; }
    const std::string& vfoStep() const { return vfoStep_; }
    const std::string& lastKey() const { return lastKey_; }

    // The display and the keys (front_panel.cpp): what the display shows now, whether
    // the whole display's last line ends with a CR too, and what it came to show since
    // the last call, for the traffic log.
    DisplayShown shown() const;
    const FrontPanel& panel() const { return panel_; }
    void setDisplayLastCr(bool cr) { panel_.lastLineCr = cr; }
    std::vector<DisplayChange> takeDisplayChanges();

private:
    struct Command {
        std::string_view word;
        std::string (ScannerCore::*handle)(std::string_view args);
    };
    static const std::array<Command, 15> kCommands;
    // The selected channel's parts and the unasked reports (selected_channel.cpp).
    static const std::array<Command, 12> kChannelCommands;

    std::string version(std::string_view args);
    std::string selectChannel(std::string_view args);
    std::string programChannel(std::string_view args);
    std::string step(std::string_view args);
    std::string modulation(std::string_view args);
    std::string key(std::string_view args);
    std::string attenuatorOn(std::string_view args);
    std::string attenuatorOff(std::string_view args);
    std::string attenuatorQuery(std::string_view args);
    std::string clearAll(std::string_view args);
    std::string tune(std::string_view args);
    std::string status(std::string_view args);
    std::string squelch(std::string_view args);
    std::string textTag(std::string_view args);
    std::string display(std::string_view args);

    // The keys (front_panel.cpp).
    std::string press(int code, int digit, bool held);
    void moveChannel(int by);
    // What the display shows, in a few words, and the record of its changes.
    std::string shownText() const;
    std::string shownText(const StandChange& stand) const;
    void noteDisplay();

    // selected_channel.cpp
    std::string lockoutQuery(std::string_view args);
    std::string lockoutOn(std::string_view args);
    std::string lockoutOff(std::string_view args);
    std::string delayQuery(std::string_view args);
    std::string delayOn(std::string_view args);
    std::string delayOff(std::string_view args);
    std::string reports(std::string_view word, std::string_view args);
    std::string squelchReportsOn(std::string_view args) { return reports("QUN", args); }
    std::string squelchReportsOff(std::string_view args) { return reports("QUF", args); }
    std::string priorityReportsOn(std::string_view args) { return reports("RIN", args); }
    std::string priorityReportsOff(std::string_view args) { return reports("RIF", args); }
    std::string idReportsOn(std::string_view args) { return reports("IDN", args); }
    std::string idReportsOff(std::string_view args) { return reports("IDF", args); }
    // The channel "LON", "DL", "RM" and the like set: the selected one; nullptr when
    // tuned with "RF" or none was selected yet.
    Channel* selected();
    // What "PM" does to a channel besides its frequency.
    static void Reprogrammed(Channel& channel);

    // Where the receiver listens when it does not scan.
    ManualPosition manual() const;

    BandCheck bands_;
    std::array<Channel, kChannelCount> channels_{};
    LineFramer framer_;
    int selected_ = 0;
    int current_ = 1;
    std::string mode_ = kBandMode; // of the tuned frequency
    bool attenuator_ = false;      // of the tuned frequency
    // Off in the bare core, as its other users (tests, the poller's rig) expect; the
    // simulator itself starts with them on (Options::squelchReports).
    bool squelchReports_ = false;
    bool priorityReports_ = true;
    bool idReports_ = true;
    bool lastSquelch_ = false; // the squelch as the last report left it
    long vfo_ = 0;
    std::string vfoStep_ = "5K";
    std::string lastKey_;
    ScanModel scan_;
    FrontPanel panel_;
    double now_ = 0; // the time of the commands now
};

} // namespace veldrix::sim
