#pragma once
// Backups of the scanner's channels: the backup table, a CSV file that holds all the
// scanner says of each channel (written and read here), and the earlier forms read
// back alongside it: a read-back file or a TXT backup (lines "CH001 146.5250 >...",
// any of the upload report's too), with the names beside a TXT backup (CHIRP's CSV).
//
// The backup table, form version 1, CR LF after every line:
//   VELDRIX backup,1,program,0.1.0,time,2026-12-21T03:15:00+01:00,port,/dev/ttyUSB0,
//       baud,9600,scanner,VR1.00,channels,500,why,write,for,/home/u/vhf.txt  (one line)
//   Channel,Frequency,Tag,Trunk,Delay,Lockout,Attenuator,Record,Tone,Mode,Delay time,
//       Channel line,Tag line,Mode line,Delay line                        (one line)
//   7,146.5250,TOWER,off,on,on,off,off,0,NFM,+2,C007 F01465250 TF DN LN AF RF N000,
//       TA C 007 TOWER,RM NFM,DLN +2                                      (one line)
//   ...
//   VELDRIX backup end,500
// The first line names the form and its version, then names and values (a reader
// passes over a name it does not know, so that a value added later, as why and for
// were, leaves the version as it is and older readers read the file; columns are
// found by their names, so the Mode and Delay time added later, and their answers,
// leave it too: a table without them knows no mode or delay time); the end line
// repeats the number of rows, so that a file cut anywhere is told from a whole one.
// An empty cell is a value not known. Fields are quoted as CSV quotes them.

#include "channels/channel_attributes.h"
#include "channels/channel_lists.h"
#include "channels/channel_parts.h"
#include "channels/of_a_kind.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

inline constexpr const char* kBackupFormName = "VELDRIX backup";
inline constexpr const char* kBackupEndName = "VELDRIX backup end";
inline constexpr int kBackupFormVersion = 1;

// Where and when a backup was taken.
struct BackupHeader {
    int version = kBackupFormVersion; // of the form
    std::string program;              // the program's version, "0.1.0"
    std::string time;                 // ISO 8601 with the offset from UTC (IsoTime)
    std::string port;                 // the device or port, as the user named it
    int baud = 0;
    std::string scanner; // the scanner's answer to VR, as it came
    int channels = 0;    // rows that follow
    // Why it was taken: kWhyTake, kWhyWrite or kWhyRestore; empty when not recorded
    // (a backup of an earlier version). Another word read is kept as it stands.
    std::string why;
    std::string whyFile; // the list written or the backup restored; empty for none
};

inline constexpr const char* kWhyTake = "take";       // backups --take
inline constexpr const char* kWhyWrite = "write";     // before write programmed a list
inline constexpr const char* kWhyRestore = "restore"; // before restore put a backup back

// "by backups --take", "before write /home/u/vhf.txt", "before restore ...": why it
// was taken, in words; "why not recorded" for a backup that does not say.
std::string WhyText(const BackupHeader& header);

// One channel as a backup holds it.
struct BackupChannel {
    int line = 0;    // read: the file's line that gives it
    int channel = 0; // 1..500
    // Frequency in 100 Hz, 0 for an empty channel; nullopt when not known (no
    // answer, or one that was not the channel's line).
    std::optional<long> units;
    // nullopt when not known: read, when its cell is empty and the tag answer is not
    // the channel's own ("TA C 007 ..."), whatever else stands there.
    std::optional<std::string> tag;
    std::optional<ChannelAttributes> attributes; // nullopt when not known
    std::string channelLine; // the scanner's answer to the channel's read, as it came
    std::string tagLine;     // its answer to the tag's read, as it came ("" for none)
    // Asked with the channel selected: its mode and, with its delay on, the delay's
    // time; nullopt when not known (not asked, no answer, or a backup that has none).
    std::optional<ChannelMode> mode = std::nullopt;
    std::optional<DelayTime> delayTime = std::nullopt;
    std::string modeLine;  // the answers to those questions, as they came
    std::string delayLine; // ("" for none)
};

enum class BackupForm {
    Table,       // the backup table
    ChannelFile, // every line that is not empty is a channel-file line
    Other,       // neither: a TXT list, another CSV, anything
};

struct BackupProblem {
    enum class File { Backup, Names };
    File file = File::Backup;
    int line = 0; // 0: the file as a whole
    std::string reason;
};

struct BackupContents {
    BackupForm form = BackupForm::Other;
    BackupHeader header; // the table's; empty for the other forms
    // The channels the file gives, by channel number, each once. A line with a
    // problem gives none.
    std::vector<BackupChannel> channels;
    // By file, then by line: the first kShownOfAKind of each kind of reason
    // (channels/of_a_kind.h); the others by kind, and how many there are in all.
    std::vector<BackupProblem> problems;
    std::vector<MoreOfAKind> moreProblems;      // of the backup
    std::vector<MoreOfAKind> moreNamesProblems; // of the names kept beside it
    std::uint64_t problemCount = 0;
    // The table ends early: no end line, or fewer rows than its counts say.
    bool cut = false;

    // All 500 channels, each with a known frequency, and (for the table) not cut.
    // Problems are told apart: a file may be whole and still hold one.
    bool whole() const;
};

// The form, by the first line for the table, by every line for a channel file.
BackupForm RecogniseBackup(std::string_view bytes);
// Whether `head`, the file's first bytes, begins the backup table.
bool StartsBackupTable(std::string_view head);
// A channel-file line (blanks around it allowed): "CH", three digits, and a ">".
bool IsChannelFileLine(std::string_view line);

// Reads any of the forms. `names`, the CHIRP CSV kept beside a TXT backup, gives the
// tags of a channel file (a row whose frequency is not the backup's is a problem);
// the table holds its own tags, and `names` is not read for it.
//
// A channel-file line gives its channel's frequency from its "CHnnn f" part, as the
// window's loader reads it. When the text after ">" is that channel's own channel
// line, the flags come from it (its frequency must be the same); when it begins as
// the channel line of another channel, or as a channel line that is not whole, the
// line is a problem; otherwise (a report's "OK", no answer) the flags are not known,
// and 0.0000 there is not known to be an empty channel: its frequency is not known.
BackupContents ReadBackup(std::string_view bytes,
                          std::optional<std::string_view> names = std::nullopt);

// The backup's channels as a list gives them, each at its own channel and rounded
// onto the grid, with its tag when known (an empty one too: the channel had none), its
// flags and tone code, its mode and its delay's time where known; empty channels and
// channels whose frequency is not known are left out.
std::vector<ListedChannel> BackupAsList(const BackupContents& backup);

// The channel's tag is the text of its own tag answer ("TA C 007 FIRE,EMS" for
// "FIRE,EMS", "TA C 007" for none): the tag the scanner held when the backup was
// taken, which is taken back as it is, whatever it holds.
bool TagAsAnswered(const BackupChannel& channel);

// The backup table: the header line and the column names, one row, the end line,
// each with CR LF, the line end a spreadsheet and the other files expect; and all of
// them at once (header.channels is then the number of rows given).
std::string BackupTableHead(const BackupHeader& header);
std::string BackupTableRow(const BackupChannel& channel);
std::string BackupTableEnd(int rows);
std::string BackupTable(BackupHeader header, const std::vector<BackupChannel>& channels);

// "2026-12-21T03:15:00+01:00": `local` with its offset east of UTC in seconds.
std::string IsoTime(const std::tm& local, long offsetSeconds);

// "names file line 7: ..." / "line 7: ..." / "...": a problem in words.
std::string BackupProblemText(const BackupProblem& problem);

} // namespace veldrix
