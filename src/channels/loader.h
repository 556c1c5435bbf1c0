#pragma once
// Loading a frequency list file into the channel table.

#include "channels/console.h"
#include "channels/line_rule.h"
#include "channels/list_view.h"
#include "channels/run_state.h"
#include "platform/files.h"

#include <functional>
#include <string>

namespace veldrix {

// The folder part of `path`, without a closing separator: "/", and on Windows "\"
// as well. A path with no separator gives DefaultFolder(). Never fails.
std::string GetDirectory(const std::string& path);

// The loader's refusal of a list with a comma, as the console shows it.
inline constexpr const char* kInvalidDecimalSeparator = "Invalid decimal separator";

struct LoaderContext {
    RunState& state;
    Console& console;
    ListView& list;
    Files& files;
};

// Reads `path` into state.Channels (rows from 1), rounds it, sorts it when the
// Sorted box is ticked, fills the list and sets OutputFile. Writes its messages to
// the console. Returns true when the load failed.
bool LoadFrequencyFile(const std::string& path, LoaderContext& context);

// What became of one line of the list.
struct LineFate {
    enum class Kind {
        Accepted,     // filled row `row`
        Blank,        // nothing on it but blanks
        NotANumber,   // no number where the rule reads one
        OutOfRange,   // a number outside 25..1300 MHz, `value`
        EmptyChannel, // a channel-file line at frequency 0, as an empty channel reads
        FieldRow,     // a row of fields led by a whole number and a number: "30;146.520;..."
        Comma,        // refused the file: "Invalid decimal separator"
        TooMany,      // a frequency past the table's 1500 rows: the load fails
    };
    Kind kind = Kind::Blank;
    double value = 0.0; // the number read, as read; 0 when there was none
    int row = 0;        // Accepted: 1..1500
    LineTrace trace;
};
using LineFateObserver = std::function<void(const LineFate&)>;

// How a list is read beyond what the window does.
struct ListReading {
    // Told every line's fate, in the file's order, as the load meets it. A load that
    // fails tells the lines up to the one that failed it; a read that fails, the
    // lines read whole before it.
    LineFateObserver observer;
};

// The same load, read as `reading` asks. With a default ListReading it is exactly
// the load above: the table, the list, the console and OutputFile come out the same
// whatever the observer does with what it is told.
bool LoadFrequencyFile(const std::string& path, LoaderContext& context, const ListReading& reading);

} // namespace veldrix
