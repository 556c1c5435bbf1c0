#pragma once
// One channel's tag changed on its own, as data, with no backup of all 500 channels:
// the line that sets it, what the answers mean, and the log that keeps each tag it
// replaced so that it can be put back. Nothing here touches a port or a file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

struct TagChange {
    int channel = 0; // 1..500
    std::string tag; // the scanner's bytes; empty: the tag cleared
};

struct TagPlan {
    std::string old;     // what the channel holds now ("" for none)
    bool needed = false; // it holds another tag
    std::string line;    // the line that sets it (16 blanks for none), without CR LF
};

// The plan from the channel's answer to its tag query (commands::TagQuery); nullopt
// when that answer is not the channel's own, so that nothing is sent on a guess.
std::optional<TagPlan> PlanTagChange(const TagChange& change, std::string_view queryAnswer);

// What the answer to the line that sets the tag says.
enum class TagSet {
    Taken,       // "OK"
    Refused,     // anything else: "NG", "ERR", garbage
    NotAnswered, // no answer at all
};
TagSet ReadTagSet(std::string_view answer);

// Tags that differ only in blanks at their end are the same: a scanner may give them
// back padded to 16 characters.
bool SameTag(std::string_view a, std::string_view b);

// Whether a tag may be put on a command line as it stands: at most 16 characters and
// none a control character (which would end or garble the line). Empty when it may;
// otherwise why not.
std::string TagLineProblem(std::string_view tag);

// The log of changed tags, a CSV file with this header and a row per change, added
// to before the tag is sent, so that the one replaced is never lost.
inline constexpr const char* kTagLogHeader = "time,port,channel,old tag,new tag";

struct TagLogEntry {
    std::string time; // local time, ISO 8601 with the offset
    std::string port; // "COM3", or the device as given
    int channel = 0;
    std::string old;
    std::string now;
    int line = 0; // in the log
};

// One row, without its line end.
std::string TagLogLine(const TagLogEntry& entry);
// The log's rows; lines that are not a row of it are passed over.
std::vector<TagLogEntry> ReadTagLog(std::string_view text);
// The latest change of `channel` on `port`, to put back; nullopt when the log has none.
std::optional<TagLogEntry> LatestTagChange(std::string_view log, int channel,
                                           const std::string& port);

} // namespace veldrix
