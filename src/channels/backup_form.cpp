/*
 * Tells which form a backup's bytes have, passes them to that form's reader, and turns what was
 * read into list channels or into words. ReadBackup acts on what RecogniseBackup decides; both
 * readers return the same BackupContents, on which whole and BackupAsList then work. Nothing is
 * kept between calls.
 */
#include "channels/backup_form.h"

#include "channels/backup_parts.h"
#include "channels/grid.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace veldrix {

using namespace backup_parts;

// The count alone shows that no channel is missing, because the contents hold each number once. A
// single unknown frequency is enough to make the result false.
bool BackupContents::whole() const {
    return form != BackupForm::Other && !cut &&
           channels.size() == static_cast<std::size_t>(scanner::kChannels) &&
           std::all_of(channels.begin(), channels.end(),
                       [](const BackupChannel& c) { return c.units.has_value(); });
}
BackupForm RecogniseBackup(std::string_view bytes) {
    if (StartsBackupTable(bytes)) {
        return BackupForm::Table;
    }
    bool any = false;
    for (std::string_view line : AnyLines(bytes)) {
        if (Trim(line).empty()) {
            continue;
        }
        if (!IsChannelFileLine(line)) {
            return BackupForm::Other;
        }
        any = true;
    }
    // A file of blank lines alone has no line of another kind, yet it is not a channel file
    // either.
    return any ? BackupForm::ChannelFile : BackupForm::Other;
}
BackupContents ReadBackup(std::string_view bytes, std::optional<std::string_view> names) {
    const BackupForm form = RecogniseBackup(bytes);
    if (form == BackupForm::Table) {
        return ReadBackupTable(bytes);
    }
    // A file of form Other goes to this reader too, which is told the form.
    return ReadChannelFile(bytes, names, form);
}
std::vector<ListedChannel> BackupAsList(const BackupContents& backup) {
    std::vector<ListedChannel> list;
    for (const BackupChannel& channel : backup.channels) {
        if (!channel.units || *channel.units == 0) {
            continue;
        }
        const GridPoint point =
            RoundToGrid(static_cast<double>(*channel.units) / scanner::kUnitsPerMHz);
        ListedChannel listed;
        listed.line = channel.line;
        listed.channel = channel.channel;
        listed.mhz = point.mhz;
        listed.stepTag = point.tag;
        listed.name = channel.tag;
        listed.nameField = channel.tag ? NameField::Given : NameField::NoColumn;
        if (const std::optional<ChannelAttributes>& a = channel.attributes) {
            listed.lockout = a->lockout;
            listed.delay = a->delay;
            // A time is passed on only with the delay on.
            listed.delayTime = a->delay ? channel.delayTime : std::nullopt;
            listed.attenuator = a->attenuator;
            listed.tone = a->tone;
        }
        listed.mode = channel.mode;
        // Kept unrounded beside listed.mhz, so that a shift onto the grid can still be seen.
        listed.asRead = static_cast<double>(*channel.units) / scanner::kUnitsPerMHz;
        list.push_back(std::move(listed));
    }
    return list;
}
bool TagAsAnswered(const BackupChannel& channel) {
    if (!channel.tag || !backup_parts::IsTagAnswerOf(channel.tagLine, channel.channel)) {
        return false;
    }
    const std::string_view answer(channel.tagLine);
    const std::size_t head = std::string_view("TA C 007").size();
    // The text is compared exactly, blanks at the end included, unlike in TagsNotAsAnswered. The
    // guard keeps substr from starting past the end when the answer is the 8-character head alone.
    const std::string_view text = answer.size() > head ? answer.substr(head + 1) : "";
    return text == *channel.tag;
}

std::string IsoTime(const std::tm& local, long offsetSeconds) {
    // The sign is taken before dividing: -1800 seconds gives 30 minutes and "-00:30", where the
    // hours, 0, would lose it.
    const char sign = offsetSeconds < 0 ? '-' : '+';
    const long minutes = std::labs(offsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, sign, minutes / 60, minutes % 60);
    return text;
}
std::string WhyText(const BackupHeader& header) {
    const std::string file = header.whyFile.empty() ? std::string() : " " + header.whyFile;
    if (header.why == kWhyTake) {
        return "by backups --take";
    }
    if (header.why == kWhyWrite || header.why == kWhyRestore) {
        return "before " + header.why + file;
    }
    if (header.why.empty()) {
        return "why not recorded";
    }
    return header.why + file;
}

std::string BackupProblemText(const BackupProblem& problem) {
    std::string text = problem.file == BackupProblem::File::Names ? "names file " : "";
    if (problem.line > 0) {
        text += "line " + std::to_string(problem.line) + ": ";
    }
    return text + problem.reason;
}
} // namespace veldrix
