#pragma once
// Channel lists in the CSV files of other radio tools: CHIRP's generic CSV (a
// Location, a Name and a Frequency in MHz per memory) and what Hamlib's rigmem
// saves (num, channel_desc and freq in Hz). Each row names its own channel.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

enum class ListFormat {
    Txt,    // the window's own list file, read by its loader
    Chirp,  // "csv"
    Rigmem, // "rigmem"
};

// "txt", "csv" or "rigmem"; nullopt for anything else.
std::optional<ListFormat> ListFormatByName(std::string_view name);
const char* ListFormatName(ListFormat format);

// By the first line: a header with a Location or Frequency column is CHIRP's, one
// with a num or freq column rigmem's (names compared without case and blanks);
// anything else is a TXT list.
ListFormat RecogniseListFormat(std::string_view bytes);

struct ListedChannel {
    int line = 0;    // where its row starts in the file
    int channel = 0; // 1..500
    double mhz = 0;  // on the grid of stepTag
    const char* stepTag = nullptr;
    // The tag to program; nullopt when the row gives no name (the tag stays as it is).
    std::optional<std::string> name;
};

struct RowProblem {
    int line = 0;
    std::string reason;
};

struct NameChange {
    int line = 0;
    int channel = 0;
    std::string from; // as in the file
    std::string to;   // as it will be programmed
};

enum class NameRule {
    Refuse, // a name that does not fit refuses the file
    Fit,    // such a name is made to fit, and the change is listed
};

struct ChannelList {
    // Every row with a frequency, by channel number. Empty when the file is refused.
    std::vector<ListedChannel> channels;
    // Every bad row with all its reasons, by line. Any problem refuses the file.
    std::vector<RowProblem> problems;
    std::vector<NameChange> nameChanges; // only with NameRule::Fit
    bool hasNameColumn = false;
    bool nameProblems = false; // some problem is a name that does not fit
    int emptyChannels = 0;     // rows at frequency 0: neither programmed nor bad

    bool refused() const { return !problems.empty(); }
};

// Reads a CHIRP or rigmem file (not a TXT list). Frequencies are rounded onto the
// grid as a TXT list's are. A row is bad for a frequency outside 25..1300 MHz (0
// is an empty channel), a channel outside 1..500 or given twice, a number that is
// not one, or a name that does not fit under NameRule::Refuse; the file is bad as
// a whole without its channel or frequency column, or with a quote left open.
ChannelList ReadChannelList(std::string_view bytes, ListFormat format, NameRule names);

// "line 7: Location 0 is outside 1-500"
std::string RowProblemText(const RowProblem& problem);

} // namespace veldrix
