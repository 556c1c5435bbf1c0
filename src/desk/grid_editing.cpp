/*
 * Carries out the edits on selected channels and the search, against the model's image. A
 * selection is first sorted and freed of doubles; the changes are then worked out from the image
 * as it stands and go to model_.change() together, under a name that says what was done. Pasting
 * and moving return the run of channels the rows now occupy, or an empty list when nothing was
 * done, so a caller can tell the two apart.
 */
#include "desk/grid_editing.h"

#include "channels/memory_clipboard.h"
#include "channels/memory_edits.h"
#include "channels/text_forms.h"

#include <algorithm>

namespace veldrix::desk {

namespace {

// std::unique drops only equal neighbours, so the sort has to come first: 5, 3, 5 becomes 3, 5.
// The list is taken by value, which leaves the caller's order alone.
std::vector<int> Sorted(std::vector<int> channels) {
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    return channels;
}

QString ChannelsText(const std::vector<int>& channels) {
    return (channels.size() == 1 ? QStringLiteral("channel ") : QStringLiteral("channels ")) +
           QString::fromStdString(ChannelRanges(channels));
}

// Run(7, 3) gives 7, 8, 9; a count of 0 gives an empty list.
std::vector<int> Run(int first, int count) {
    std::vector<int> channels;
    for (int i = 0; i < count; ++i) {
        channels.push_back(first + i);
    }
    return channels;
}

} // namespace

void GridEditing::copy(const std::vector<int>& channels) {
    const std::vector<int> sorted = Sorted(channels);
    if (sorted.empty()) {
        return;
    }
    clipboard_.setText(ChannelRowsText(model_.image(), sorted));
    say_("Copied " + ChannelsText(sorted));
}

void GridEditing::cut(const std::vector<int>& channels) {
    const std::vector<int> sorted = Sorted(channels);
    if (sorted.empty()) {
        return;
    }
    // The rows are read from the image before the change below empties them.
    clipboard_.setText(ChannelRowsText(model_.image(), sorted));
    std::vector<ChannelChange> changes;
    for (int channel : sorted) {
        changes.push_back({channel, MemoryChannel{}});
    }
    model_.change("cut of " + ChannelsText(sorted), changes);
    say_("Cut " + ChannelsText(sorted) + ": they are empty now");
}

std::vector<int> GridEditing::paste(int at) {
    const PastedRows pasted = ReadPastedRows(clipboard_.text());
    QStringList lines;
    for (const std::string& line : pasted.problems) {
        lines << QString::fromStdString(line);
    }
    for (const std::string& line : pasted.notes) {
        lines << QString::fromStdString(line);
    }
    // A refusal must bring at least one problem, since the first is quoted in the status line.
    // Notes alone do not stop the paste; they are shown after it.
    if (pasted.refused()) {
        note_(QStringLiteral("the paste"), lines);
        say_("Nothing pasted: " + QString::fromStdString(pasted.problems.front()) +
             (pasted.problems.size() > 1 ? QStringLiteral(" (and more, see the notes)")
                                         : QString()));
        return {};
    }
    const int count = static_cast<int>(pasted.rows.size());
    // Checked before any change is built, so a paste goes in whole or not at all. With 500
    // channels, 3 rows from 498 end at 500 and fit; a fourth would need 501.
    if (at + count - 1 > scanner::kChannels) {
        say_(QStringLiteral("Nothing pasted: %1 rows from channel %2 would pass channel %3")
                 .arg(count)
                 .arg(at)
                 .arg(scanner::kChannels));
        return {};
    }
    std::vector<ChannelChange> changes;
    for (int i = 0; i < count; ++i) {
        const int channel = at + i;
        changes.push_back({channel, Pasted(model_.image().at(channel),
                                           pasted.rows[static_cast<std::size_t>(i)])});
    }
    const std::vector<int> into = Run(at, count);
    model_.change("paste into " + ChannelsText(into), changes);
    if (!lines.isEmpty()) {
        note_(QStringLiteral("the paste"), lines);
    }
    say_("Pasted " + QString::number(count) + (count == 1 ? " row into " : " rows into ") +
         ChannelsText(into) + (lines.isEmpty() ? QString() : QStringLiteral("; see the notes")));
    return into;
}

void GridEditing::empty(const std::vector<int>& channels) {
    const std::vector<int> sorted = Sorted(channels);
    std::vector<ChannelChange> changes;
    for (int channel : sorted) {
        changes.push_back({channel, MemoryChannel{}});
    }
    // Unlike a cut, this leaves the clipboard alone, and it speaks only when the model reports a
    // change.
    if (model_.change("emptying of " + ChannelsText(sorted), changes)) {
        say_("Emptied " + ChannelsText(sorted));
    }
}

std::vector<int> GridEditing::move(const std::vector<int>& channels, int to) {
    const std::vector<int> sorted = Sorted(channels);
    const std::optional<std::vector<ChannelChange>> changes =
        MoveChannels(model_.image(), sorted, to);
    // Nothing is said here when the move cannot be made; moveBy() tests the range and gives its
    // reason before calling.
    if (!changes) {
        return {};
    }
    // The channels land side by side whatever gaps they had: 3, 7 and 9 moved to 20 become 20, 21
    // and 22. The count comes from the sorted list, so doubles take no room.
    const std::vector<int> now = Run(to, static_cast<int>(sorted.size()));
    model_.change("move of " + ChannelsText(sorted) + " to " + ChannelsText(now), *changes);
    say_("Moved " + ChannelsText(sorted) + " to " + ChannelsText(now) +
         "; what was there took their places");
    return now;
}

std::vector<int> GridEditing::moveBy(const std::vector<int>& channels, int by) {
    const std::vector<int> sorted = Sorted(channels);
    if (sorted.empty()) {
        return {};
    }
    // The lowest channel sets the target, and the rest close up behind it: 3 and 7 moved by 1 go
    // to 4 and 5. For 499 and 500 moved by 1 the target is 500, the end would be 501, and the move
    // is refused.
    const int to = sorted.front() + by;
    if (to < 1 || to + static_cast<int>(sorted.size()) - 1 > scanner::kChannels) {
        say_(by < 0 ? QStringLiteral("Not moved: channel 1 is the first")
                    : QStringLiteral("Not moved: channel %1 is the last").arg(scanner::kChannels));
        return {};
    }
    return move(sorted, to);
}

std::vector<int> GridEditing::moveTo(const std::vector<int>& channels, DeskDialogs& dialogs,
                                     int current) {
    const std::vector<int> sorted = Sorted(channels);
    if (sorted.empty()) {
        return {};
    }
    const int count = static_cast<int>(sorted.size());
    // Turns either kind of answer into a first channel, so the check, the preview and the move
    // itself agree on the target.
    const auto firstOf = [](const Placement& placement) {
        return placement.kind == Placement::Kind::IntoBank ? FirstOfBank(placement.bank)
                                                           : placement.channel;
    };
    TargetQuestion question;
    question.title = ("Move " + ChannelsText(sorted)).toStdString();
    question.text =
        ("Where do " + ChannelsText(sorted) + " go? The channels there take the places they leave.")
            .toStdString();
    question.goButton = "Move";
    question.initial.kind = Placement::Kind::FromChannel;
    // Channel and bank are both filled in from the current channel, so either kind of placement
    // has a starting value.
    question.initial.channel = current;
    question.initial.bank = BankOf(current);
    question.problem = [=](const Placement& placement) -> std::string {
        const int to = firstOf(placement);
        // A move into a bank must end within that bank, while one from a channel may run on to the
        // last channel of all. An empty text means that the placement fits.
        const int last = placement.kind == Placement::Kind::IntoBank ? LastOfBank(placement.bank)
                                                                     : scanner::kChannels;
        if (to + count - 1 > last) {
            return (ChannelsText(sorted) +
                    QStringLiteral(" from channel %1 would pass channel %2").arg(to).arg(last))
                .toStdString();
        }
        return {};
    };
    question.preview = [=](const Placement& placement) {
        return ("To " + ChannelsText(Run(firstOf(placement), count))).toStdString();
    };
    const std::optional<Placement> placement = dialogs.askTarget(question);
    // The answer is put through the same check again, so a placement that does not fit never
    // reaches move(), whatever the dialog let through.
    if (!placement || !question.problem(*placement).empty()) {
        return {};
    }
    return move(sorted, firstOf(*placement));
}

std::optional<int> GridEditing::find(const QString& query, int after) {
    const std::optional<int> found = FindChannel(model_.image(), query.toStdString(), after);
    if (!found) {
        say_("No channel holds \"" + query.trimmed() + "\"");
        return std::nullopt;
    }
    const MemoryChannel& channel = model_.image().at(*found);
    // The frequency and the tag go in through one arg() call, so a percent sign and digit in the
    // frequency's text cannot be taken for the tag's place. An empty tag leaves a space at the
    // end, which trimmed() removes.
    say_(QStringLiteral("Channel %1: %2 %3")
             .arg(*found)
             .arg(QString::fromStdString(FrequencyText(channel.units)),
                  QString::fromStdString(channel.tag))
             .trimmed());
    return found;
}

} // namespace veldrix::desk
