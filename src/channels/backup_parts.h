#pragma once
// What the readers of the backup forms share (backup_form.cpp, backup_table.cpp,
// backup_channel_file.cpp): numbers and frequencies read exactly, lines of any line
// end, problems gathered by file and line. Not for use outside them.

#include "channels/backup_form.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::backup_parts {

bool IsDigit(char c);
// A whole number of at most nine digits, blanks around it.
std::optional<long> Whole(std::string_view text);
// A frequency in MHz, "146.5250", read exactly into 100 Hz units: digits, a point,
// decimals beyond the fourth only when they are 0.
std::optional<long> DecimalUnits(std::string_view text);
long UnitsOf(double mhz);
bool InWindow(long units);
// The grid frequency of `units`, to 100 Hz as a list shows it.
long GridUnits(long units);
// Lines end at CR LF, a lone CR or a lone LF: a backup edited elsewhere reads too.
std::vector<std::string_view> AnyLines(std::string_view bytes);
// "TA C 007" or "TA C 007 TOWER": channel 7's answer to the read of its tag. Any other
// answer kept in its place (a status word, garbage) says nothing of the tag.
bool IsTagAnswerOf(std::string_view answer, int channel);
std::string ChannelText(int channel); // "channel 007"

// Gathers the problems into `contents`: the first of each kind one by one, the others
// counted (settle() puts those counts there).
class Problems {
public:
    explicit Problems(BackupContents& contents) : contents_(contents) {}
    void add(int line, std::string reason, BackupProblem::File file = BackupProblem::File::Backup) {
        ++contents_.problemCount;
        OfAKind& kinds = file == BackupProblem::File::Backup ? backup_ : names_;
        if (kinds.keep(line, reason)) {
            contents_.problems.push_back({file, line, std::move(reason)});
        }
    }
    // Those a reader of the names left unsaid.
    void addMoreNames(const MoreOfAKind& more) {
        contents_.problemCount += more.count;
        namesRead_.push_back(more);
    }
    void settle() {
        contents_.moreProblems = backup_.more();
        contents_.moreNamesProblems = names_.more();
        contents_.moreNamesProblems.insert(contents_.moreNamesProblems.end(), namesRead_.begin(),
                                           namesRead_.end());
    }

private:
    BackupContents& contents_;
    OfAKind backup_;
    OfAKind names_;
    std::vector<MoreOfAKind> namesRead_;
};

// The channels in order of their numbers, and the problems in order of file and line.
void Tidy(BackupContents& contents);

// The two forms' readers.
BackupContents ReadBackupTable(std::string_view bytes);
BackupContents ReadChannelFile(std::string_view bytes, std::optional<std::string_view> names,
                               BackupForm form);

} // namespace veldrix::backup_parts
