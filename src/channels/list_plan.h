#pragma once
// What a TXT list gives veldrix-cli, line by line: the channels as they are to be
// programmed and every line that gives none, with why. Built from the loader's line
// fates as they come, in a small space whatever the size of the list. The window
// keeps a list as its loader reads it; this is veldrix-cli's reading of the same
// lines: a frequency that an earlier line already gave is dropped, and only then
// are the channels counted.

#include "channels/channel_table.h"
#include "channels/loader.h"
#include "channels/of_a_kind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldrix {

struct PlannedChannel {
    std::uint64_t line = 0; // the line that gives it
    int channel = 0;        // 1..500
    double mhz = 0;         // on the grid of stepTag
    const char* stepTag = nullptr;
    double asRead = 0; // the value as the line gives it
};

struct UnusedLine {
    enum class Why {
        NotANumber,
        OutOfRange,      // `value`, outside 25..1300 MHz
        EmptyChannel,    // a channel-file line at 0.0000
        PastLastChannel, // a frequency after the 500th channel
        Duplicate,       // the grid frequency `mhz` of `earlierLine`
    };
    static constexpr std::size_t kWhys = 5;

    std::uint64_t line = 0;
    Why why = Why::NotANumber;
    double value = 0;              // the number read, as read
    double mhz = 0;                // PastLastChannel, Duplicate: on the grid
    std::uint64_t earlierLine = 0; // Duplicate: the line that gave it first
    std::string excerpt;           // the line's first bytes, as they stand
    bool longer = false;           // the line goes on past the excerpt
};

// The line that made the load fail, or that makes veldrix-cli refuse the list: the
// first row of fields ("30;146.520;Anruf 2m"), whose first field is never taken for a
// frequency, since it may well be a channel number.
struct ListRefusal {
    enum class Why {
        Comma,    // "Invalid decimal separator"
        TooMany,  // a 1501st frequency
        FieldRow, // a row of fields separated by `separator`
    };
    std::uint64_t line = 0;
    Why why = Why::Comma;
    std::string excerpt;
    bool longer = false;
    char separator = '\0'; // FieldRow: ';' or '\t'
};

enum class PlanOrder {
    File,   // the channels in the order of their lines
    Sorted, // ascending by frequency
};

struct ListPlan {
    std::vector<PlannedChannel> channels; // channel 1, 2, ...
    // The lines that give no channel, by line: the first kShownOfAKind
    // (channels/of_a_kind.h) of each Why (the counts below hold them all).
    std::vector<UnusedLine> unused;
    std::array<std::uint64_t, UnusedLine::kWhys> unusedBy{}; // by Why
    std::uint64_t blankLines = 0;    // empty lines or lines of blanks: nothing to use
    std::uint64_t lines = 0;         // lines read
    std::uint64_t lineFeedLines = 0; // lines holding a LF that ended no line
    // The first line that refuses the list; a row of fields does so whatever the load
    // made of it.
    std::optional<ListRefusal> refusal;

    std::uint64_t unusedCount() const;
    std::uint64_t unusedCount(UnusedLine::Why why) const {
        return unusedBy[static_cast<std::size_t>(why)];
    }
    // Those of `why` beyond the ones in `unused`.
    std::uint64_t unusedNotKept(UnusedLine::Why why) const;
    // Every line but the blank ones gives a channel.
    bool allUsed() const { return unusedCount() == 0; }
};

class ListPlanner {
public:
    // Takes the loader's fates in the file's order.
    void take(const LineFate& fate);
    // take() as the loader's observer (ListReading::observer), for as long as the
    // planner lives.
    LineFateObserver observer() {
        return [this](const LineFate& fate) { take(fate); };
    }
    // The channels and the unused lines of what was taken so far. Frequencies are
    // rounded onto the grid; a grid frequency (to 100 Hz, as the list shows it) that
    // an earlier line gave is a duplicate of that line; the others are the channels
    // from `firstChannel` to 500, in the file's order or sorted, and the rest are past
    // channel 500.
    ListPlan plan(PlanOrder order, int firstChannel = 1) const;

private:
    struct Accepted {
        std::uint64_t line;
        double value;
        std::string excerpt;
        bool longer;
    };

    std::vector<Accepted> accepted_; // at most the table's 1500 rows
    ListPlan rule_;                  // the lines the reading rule passed over, and the counts
};

// Rows 1..n of `table` as the plan programs them: FreqMHz and StepTag (Reply is
// never touched). Returns n.
int PutInTable(const ListPlan& plan, ChannelTable& table);

// Why a line gives no channel, in words: "outside 25-1300 MHz (1400.5)",
// "a duplicate of line 3 (146.5250 MHz)". A number too long to show is left to the
// line's excerpt.
std::string UnusedText(const UnusedLine& line);
// What lines of `why` are, in a few words: "a duplicate of an earlier line".
std::string UnusedKindText(UnusedLine::Why why);
// Why a list is refused, in words, without the line.
std::string RefusalText(const ListRefusal& refusal);
// What to do about it, in words, where there is something: for a row of fields, the
// header line that makes it a spreadsheet's list ("Channel;Frequency;Name").
std::string RefusalWayForward(const ListRefusal& refusal);

} // namespace veldrix
