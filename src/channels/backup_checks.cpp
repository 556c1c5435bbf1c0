/*
 * Checks a backup that has already been read, and sends nothing itself. One check lists the rows
 * whose grid frequency or tag cannot be programmed, the other those whose tag differs from the one
 * in their recorded answer. Both leave the contents unchanged and share no state, and both sort
 * what they find by line, since the readers put the channels in order of number.
 */
#include "channels/backup_checks.h"

#include "channels/backup_parts.h"
#include "channels/channel_names.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <algorithm>

namespace veldrix {

namespace {

using backup_parts::ChannelText;
using backup_parts::GridUnits;

// The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative, compare
// below 0x20 and count as a control character.
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// As an answer is recorded: without control characters, without blanks at its end.
std::string AsRecorded(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), IsControl), text.end());
    // When only blanks are left, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

std::vector<BackupProblem> UnrestorableRows(const BackupContents& backup) {
    std::vector<BackupProblem> problems;
    for (const BackupChannel& c : backup.channels) {
        std::vector<std::string> reasons;
        // Unknown frequencies and 0, an empty channel, are not judged. The others are tested after
        // rounding, as BackupAsList rounds them too.
        if (c.units && *c.units != 0 && !scanner::InReceiverBands(GridUnits(*c.units))) {
            reasons.push_back(FourDecimalUnits(GridUnits(*c.units)) +
                              " MHz is outside the receiver's bands (" + ReceiverBandsText() + ")");
        }
        if (c.tag) {
            const std::size_t characters = CheckName(*c.tag).characters;
            if (characters > static_cast<std::size_t>(scanner::kNameLength)) {
                reasons.push_back("its tag has " + std::to_string(characters) +
                                  " characters, the scanner's hold " +
                                  std::to_string(scanner::kNameLength) + " at most");
            }
            if (std::any_of(c.tag->begin(), c.tag->end(), IsControl)) {
                reasons.push_back("its tag holds a control character, which no command line "
                                  "can carry");
            }
        }
        if (!reasons.empty()) {
            std::string joined = ChannelText(c.channel) + ": ";
            for (std::size_t i = 0; i < reasons.size(); ++i) {
                joined += (i > 0 ? "; " : "") + reasons[i];
            }
            problems.push_back({BackupProblem::File::Backup, c.line, joined});
        }
    }
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const BackupProblem& a, const BackupProblem& b) { return a.line < b.line; });
    return problems;
}

std::vector<TagDisagreement> TagsNotAsAnswered(const BackupContents& backup) {
    std::vector<TagDisagreement> found;
    if (backup.form != BackupForm::Table) {
        return found; // only the table keeps the tag's answer
    }
    for (const BackupChannel& c : backup.channels) {
        const std::string head = "TA C " + ChannelField(c.channel);
        if (!c.tag || !backup_parts::IsTagAnswerOf(c.tagLine, c.channel)) {
            continue;
        }
        // In "TA C 007 TOWER" the head is 8 characters and the tag starts at index 9. A bare "TA C
        // 007" has no index 9, and substr would throw there, so it counts as an empty tag.
        const std::string answered =
            AsRecorded(c.tagLine.size() > head.size() ? c.tagLine.substr(head.size() + 1) : "");
        if (AsRecorded(*c.tag) != answered) {
            found.push_back({c.line, c.channel, *c.tag, answered});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const TagDisagreement& a, const TagDisagreement& b) { return a.line < b.line; });
    return found;
}

} // namespace veldrix
