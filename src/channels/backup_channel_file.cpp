// A backup in the earlier forms: a read-back file, a TXT backup (with the names kept
// beside it, CHIRP's CSV) or an upload report, each line "CH001 146.5250 >...".
#include "channels/backup_parts.h"
#include "channels/channel_lists.h"
#include "channels/line_rule.h"
#include "channels/loader.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <map>

namespace veldrix {

namespace backup_parts {

namespace {

// The channel of a channel-file line, "CH007 ..." gives 7.
int ChannelOf(std::string_view line) {
    // The result of Whole is used unchecked, so the line must have passed IsChannelFileLine first,
    // which makes sure of three digits after "CH".
    return static_cast<int>(*Whole(line.substr(2, scanner::kChannelDigits)));
}

// One line; true when it gives a channel.
bool ReadChannelFileLine(int number, std::string_view raw, std::map<int, int>& seen,
                         BackupContents& contents, Problems& problems) {
    // The checks run from the line's shape to its contents, and the first that fails gives the
    // line's one problem. A blank line is no problem, but it still counts in the numbering.
    const std::string line = Trim(raw);
    if (line.empty()) {
        return false;
    }
    // Read before the shape is checked, so that a decimal comma gets its own message instead of
    // the general one.
    const LineReading reading = ReadListLine(line);
    if (reading.kind == LineReading::Kind::Comma) {
        problems.add(number, kInvalidDecimalSeparator);
        return false;
    }
    if (!IsChannelFileLine(line)) {
        problems.add(number, "not a line of a read-back file (CHnnn f >...)");
        return false;
    }
    const int channel = ChannelOf(line);
    if (channel < 1 || channel > scanner::kChannels) {
        problems.add(number, ChannelText(channel) + " is outside 1-500");
        return false;
    }
    if (const auto [at, first] = seen.emplace(channel, number); !first) {
        problems.add(number,
                     ChannelText(channel) + " is also on line " + std::to_string(at->second));
        return false;
    }
    BackupChannel read;
    read.line = number;
    read.channel = channel;
    // There is a ">" to find, as IsChannelFileLine has required it.
    read.channelLine = line.substr(line.find('>') + 1);
    std::optional<long> listed; // what the "CHnnn f" part gives
    if (reading.kind == LineReading::Kind::Accepted) {
        // Left unset for a frequency of 0 that was not accepted; another value that was not
        // accepted ends the line below.
        listed = UnitsOf(reading.value);
    } else if (reading.value != 0.0) {
        problems.add(number, "frequency outside 25-1300 MHz");
        return false;
    }
    const std::optional<ChannelLineFields> fields = ParseChannelLine(read.channelLine);
    // Asked apart from the fields because a damaged line may still name its channel. Another
    // channel's answer is thus reported as such before it is reported as not whole.
    const std::optional<int> named = ChannelLineNames(read.channelLine);
    if (named && *named != channel) {
        problems.add(number, "the scanner's line after \">\" is " + ChannelText(*named) + "'s");
        return false;
    }
    if (named && !fields) {
        problems.add(number, "the scanner's line after \">\" is not whole");
        return false;
    }
    if (fields) {
        // An unset frequency counts as 0 here, so "CH005 0.0000" agrees with a scanner's line of
        // an empty channel. 146.5250 has to meet 1465250 units exactly.
        if (fields->units != listed.value_or(0)) {
            problems.add(number, FourDecimalUnits(listed.value_or(0)) +
                                     " is not the frequency of the scanner's line after \">\" (" +
                                     FourDecimalUnits(fields->units) + ")");
            return false;
        }
        read.units = fields->units;
        read.attributes = fields->attributes;
    } else {
        // 0.0000 without the scanner's line: no answer, or one that was not read.
        read.units = listed;
    }
    contents.channels.push_back(std::move(read));
    return true;
}

// The tags of a TXT backup, from the names kept beside it.
void ReadNames(std::string_view names, BackupContents& contents, Problems& problems) {
    // Marks the problem as one of the names file, because its line numbers count that file's lines
    // and not the backup's.
    const auto names_problem = [&](int line, std::string reason) {
        problems.add(line, std::move(reason), BackupProblem::File::Names);
    };
    const ChannelList list = ReadChannelList(names, ListFormat::Chirp, NameRule::Refuse);
    for (const RowProblem& problem : list.problems) {
        names_problem(problem.line, problem.reason);
    }
    for (const MoreOfAKind& more : list.moreProblems) {
        problems.addMoreNames(more);
    }
    // The pointers go into contents.channels, so nothing may be added to or removed from that
    // vector while the map is in use.
    std::map<int, BackupChannel*> byChannel;
    for (BackupChannel& channel : contents.channels) {
        byChannel[channel.channel] = &channel;
    }
    for (const ListedChannel& row : list.channels) {
        const auto found = byChannel.find(row.channel);
        BackupChannel* channel = found == byChannel.end() ? nullptr : found->second;
        const std::string here =
            ChannelText(row.channel) + " is at " + FourDecimal(row.mhz) + " MHz here";
        // Tested first, as the branches after it read the units through the pointer. A channel
        // whose frequency is unknown cannot confirm that a name belongs to it.
        if (channel == nullptr || !channel->units) {
            names_problem(row.line, here + ", not known in the backup");
        } else if (*channel->units == 0) {
            names_problem(row.line, here + ", empty in the backup");
        } else if (GridUnits(*channel->units) != UnitsOf(row.mhz)) {
            // The backup's frequency is put through GridUnits before comparing, while the message
            // shows it as the backup has it.
            names_problem(row.line, here + ", at " + FourDecimalUnits(*channel->units) +
                                        " MHz in the backup");
        } else {
            // A row without a name sets an empty tag. A channel that gets no matching row keeps
            // its tag unset, so "no name" and "not known" stay apart.
            channel->tag = row.name.value_or(std::string());
        }
    }
}

} // namespace

// The channel lines have to be read to the end before the names, which are matched against the
// channels found.
BackupContents ReadChannelFile(std::string_view bytes, std::optional<std::string_view> names,
                               BackupForm form) {
    BackupContents contents;
    contents.form = form;
    Problems problems(contents);
    std::map<int, int> seen; // channel -> its line
    int number = 0;
    for (std::string_view line : AnyLines(bytes)) {
        // A refused line does not stop the loop, so one pass reports the problems of the whole
        // file.
        ReadChannelFileLine(++number, line, seen, contents, problems);
    }
    // Tests whether names were given at all; an empty names file is still read.
    if (names) {
        ReadNames(*names, contents, problems);
    }
    problems.settle();
    Tidy(contents);
    return contents;
}

} // namespace backup_parts

using backup_parts::IsDigit;

bool IsChannelFileLine(std::string_view raw) {
    //          1
    // 1234567890
    // CH007 146.5250 >...
    const std::string line = Trim(raw);
    // The length comes first and keeps the indexes up to 5 within the line. "CH007 >" passes,
    // since what stands between the blank and the ">" is not looked at; "CH7 146.5250 >" fails at
    // its second digit.
    return line.size() > 6 && line.compare(0, 2, "CH") == 0 && IsDigit(line[2]) &&
           IsDigit(line[3]) && IsDigit(line[4]) && line[5] == ' ' &&
           line.find('>') != std::string::npos;
}
} // namespace veldrix
