/*
 * Holds one memory image as a table of channels by parts and turns each accepted edit into an
 * undoable step. An edit enters through setData, which parses the text or flag into a copy of the
 * channel and hands it to change; that keeps the channels that really differ and pushes a
 * ChannelsCommand, whose redo and undo both go through apply, where edits reach the image and the
 * views are told. Two side maps colour and explain cells: refusals for input that was turned down,
 * marks for cells that differ from the scanner. reset swaps the image and drops both maps and the
 * undo stack, because all of them speak of the old image.
 */
#include "desk/memory_model.h"

#include "channels/memory_edits.h"

#include <QBrush>
#include <QColor>
#include <QUndoCommand>
#include <algorithm>

namespace veldrix::desk {

namespace {

// Indexed by Column, like kHeaderTips and kParts below: a new column needs an entry at the same
// place in all three. A table left one short would still compile and hold a null pointer at its
// end.
constexpr const char* kHeaders[MemoryModel::kColumns] = {
    "Bank",  "Frequency (MHz)", "Step", "Mode",  "Tag",   "Lockout",
    "Delay", "Attenuator",      "Tone", "Trunk", "Record"};

constexpr const char* kHeaderTips[MemoryModel::kColumns] = {
    "The bank of the channel, A to J, 50 channels each",
    "In MHz with four decimals, on the 5 kHz or 12.5 kHz grid; empty: an empty channel",
    "The step of the grid the frequency lies on",
    "The modulation; AUTO is the band's own",
    "The text the scanner shows, 16 characters at most",
    "Skipped while scanning",
    "How long the scanner stays after a transmission",
    "The attenuator",
    "The CTCSS tone or DCS code it receives with",
    "Read from the scanner, never programmed",
    "Read from the scanner, never programmed"};

// The part a column names, in words for the undo step.
constexpr const char* kParts[MemoryModel::kColumns] = {"bank", "frequency", "step",  "mode",
                                                       "tag",  "lockout",   "delay", "attenuator",
                                                       "tone", "trunk",     "record"};

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The sort key of a delay is its place among the choices. A delay that is not among them gives the
// number of choices, so it sorts after all that are.
int DelayIndex(const ChannelDelay& delay) {
    const std::vector<ChannelDelay> choices = DelayChoices();
    return static_cast<int>(std::find(choices.begin(), choices.end(), delay) - choices.begin());
}

// The flag a column shows, to read or (on a channel that may change) to set.
template <typename Channel> auto& FlagOf(Channel& channel, int column) {
    // The default is the record flag, so a column that is no flag would read or set that one:
    // callers ask isFlag first.
    switch (column) {
    case MemoryModel::kLockout:
        return channel.lockout;
    case MemoryModel::kAttenuator:
        return channel.attenuator;
    case MemoryModel::kTrunk:
        return channel.trunk;
    default:
        return channel.record;
    }
}

bool FlagValue(const MemoryChannel& channel, int column) {
    return FlagOf(channel, column);
}

// The channel with the typed text in one of its parts; the reason when it is refused,
// the note on what became of it otherwise.
struct Typed {
    std::optional<MemoryChannel> channel;
    std::string reason;
    std::string note;
};

// The channel comes in by value and put writes into that copy, so the caller's channel stays as it
// was whether the entry is taken or refused.
template <typename T, typename Put>
Typed Take(const Entry<T>& entry, MemoryChannel channel, Put put) {
    if (!entry.value) {
        return {std::nullopt, entry.reason, {}};
    }
    put(channel, *entry.value);
    return {channel, {}, entry.note};
}

// The entry function of the column decides what the text means; the lambda only says where the
// value goes. setData never reaches the default, since flags() makes the bank and step read only
// and flag columns do not take the text path.
Typed WithText(const MemoryChannel& channel, int column, const std::string& text) {
    switch (column) {
    case MemoryModel::kFrequency:
        return Take(FrequencyEntry(text), channel, [](MemoryChannel& c, long v) { c.units = v; });
    case MemoryModel::kTag:
        return Take(TagEntry(text), channel,
                    [](MemoryChannel& c, const std::string& v) { c.tag = v; });
    case MemoryModel::kMode:
        return Take(ModeEntry(text), channel, [](MemoryChannel& c, ChannelMode v) { c.mode = v; });
    case MemoryModel::kDelay:
        return Take(DelayEntry(text), channel,
                    [](MemoryChannel& c, const ChannelDelay& v) { c.delay = v; });
    case MemoryModel::kTone:
        return Take(ToneEntry(text), channel, [](MemoryChannel& c, int v) { c.tone = v; });
    default:
        return {std::nullopt, "this column is not edited", {}};
    }
}

} // namespace

// One step of the undo stack: the channels before and after it.
class ChannelsCommand : public QUndoCommand {
public:
    // Both lists name the same channels in the same order, so undo overwrites exactly what redo
    // wrote. Building the command changes nothing yet.
    ChannelsCommand(MemoryModel& model, const QString& text, std::vector<ChannelChange> before,
                    std::vector<ChannelChange> after)
        : QUndoCommand(text), model_(model), before_(std::move(before)), after_(std::move(after)) {}
    // QUndoStack::push calls this at once, so the first change and every later redo take the same
    // path.
    void redo() override { model_.apply(after_); }
    void undo() override { model_.apply(before_); }

private:
    // A plain reference is enough: the model owns the undo stack, and the stack owns its commands.
    MemoryModel& model_;
    std::vector<ChannelChange> before_;
    std::vector<ChannelChange> after_;
};

MemoryModel::MemoryModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces all marks at once. The signal spans the whole table because cells that lose a mark must
// be redrawn too, and names only the roles a mark affects, as no text or flag has changed.
void MemoryModel::setMarks(std::map<int, std::map<int, QString>> marks) {
    marks_ = std::move(marks);
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1),
                     {Qt::ToolTipRole, Qt::BackgroundRole, Qt::AccessibleDescriptionRole});
}

// An empty string means "not marked", which is how data() tests it, so a mark needs a note that is
// not empty to show.
QString MemoryModel::mark(int channel, int column) const {
    const auto at = marks_.find(channel);
    if (at == marks_.end()) {
        return {};
    }
    const auto cell = at->second.find(column);
    return cell == at->second.end() ? QString() : cell->second;
}

// Counts cells, not channels: marks in two columns of channel 5 and one of channel 9 give 3.
int MemoryModel::markedCells() const {
    int cells = 0;
    for (const auto& [channel, columns] : marks_) {
        cells += static_cast<int>(columns.size());
    }
    return cells;
}

void MemoryModel::reset(const MemoryImage& image) {
    beginResetModel();
    image_ = image;
    refusals_.clear();
    marks_.clear();
    // The commands hold channels of the old image; undoing one now would write them into the new
    // one.
    undo_.clear();
    endResetModel();
}

// Compares each entry with the image as it stands before the step. When a channel is listed twice,
// the last entry that differs from the image wins, and undo still writes back the old value.
bool MemoryModel::change(const QString& what, const std::vector<ChannelChange>& changes) {
    std::vector<ChannelChange> before;
    std::vector<ChannelChange> after;
    for (const ChannelChange& change : changes) {
        if (image_.at(change.channel) != change.after) {
            before.push_back({change.channel, image_.at(change.channel)});
            after.push_back(change);
        }
    }
    if (after.empty()) {
        return false;
    }
    // The stack takes ownership and runs redo inside push, so the image is already changed when
    // this returns.
    undo_.push(new ChannelsCommand(*this, what, std::move(before), std::move(after)));
    return true;
}

void MemoryModel::apply(const std::vector<ChannelChange>& changes) {
    for (const ChannelChange& change : changes) {
        image_.set(change.channel, change.after);
        // Undo passes here as well, so taking a change back does not bring the mark back.
        marks_.erase(change.channel); // what the scanner holds is not known against the new value
        const int row = rowOf(change.channel);
        // No roles are named, which tells the views that everything in the row may have changed:
        // the step text follows the frequency, for one.
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }
}

bool MemoryModel::isFlag(int column) {
    return column == kLockout || column == kAttenuator || column == kTrunk || column == kRecord;
}

// A reason stays until setData takes a value for the same cell or reset clears them all; undo and
// redo do not touch it.
QString MemoryModel::refusal(int channel, int column) const {
    const auto found = refusals_.find({channel, column});
    return found == refusals_.end() ? QString() : found->second;
}

// Zero under a valid parent, as Qt expects of a table: cells have no children.
int MemoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : scanner::kChannels;
}

int MemoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

// Gives an empty text for the bank and the flags, which data() answers itself. The step is worked
// out from the frequency, so it has no value of its own to edit.
QString MemoryModel::cellText(const MemoryChannel& channel, int column) const {
    switch (column) {
    case kFrequency:
        return Text(FrequencyText(channel.units));
    case kStep:
        return Text(StepText(channel.units));
    case kMode:
        return QString::fromLatin1(ModeText(channel.mode));
    case kTag:
        return Text(channel.tag);
    case kDelay:
        return QString::fromLatin1(DelayText(channel.delay));
    case kTone:
        return Text(ToneText(channel.tone));
    default:
        return {};
    }
}

QVariant MemoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int channel = channelOf(index.row());
    const int column = index.column();
    const MemoryChannel& held = image_.at(channel);
    switch (role) {
    case Qt::DisplayRole:
        // An empty channel shows no mode or delay unless it holds one of its own.
        if (held == MemoryChannel{} && (column == kMode || column == kDelay)) {
            return QString();
        }
        [[fallthrough]];
    case Qt::EditRole:
        if (column == kBank) {
            return QString(QChar::fromLatin1(BankLetter(BankOf(channel))));
        }
        // Flags give no text: the check box shows them, and AccessibleTextRole puts them in words.
        return isFlag(column) ? QVariant() : QVariant(cellText(held, column));
    case Qt::AccessibleTextRole:
        if (isFlag(column)) {
            return QString::fromLatin1(FlagText(FlagValue(held, column)));
        }
        return data(index, Qt::DisplayRole);
    case Qt::CheckStateRole:
        if (isFlag(column)) {
            return FlagValue(held, column) ? Qt::Checked : Qt::Unchecked;
        }
        // An invalid value, not Unchecked: Qt would draw a check box for the latter.
        return {};
    case Qt::ToolTipRole: {
        // Escaped: a tooltip takes markup, and the reason holds what was typed.
        const QString why = refusal(channel, column);
        // A refusal goes before a mark, and the column's general tip appears only when the cell
        // has neither. The background below follows the same order.
        if (why.isEmpty() && !mark(channel, column).isEmpty()) {
            return QStringLiteral("<p>%1</p>").arg(mark(channel, column).toHtmlEscaped());
        }
        return why.isEmpty() ? QVariant(QString::fromLatin1(kHeaderTips[column]))
                             : QVariant(QStringLiteral("<p>%1</p>").arg(why.toHtmlEscaped()));
    }
    case Qt::AccessibleDescriptionRole:
        return mark(channel, column).isEmpty() ? QVariant() : QVariant(mark(channel, column));
    case Qt::BackgroundRole:
        if (!refusal(channel, column).isEmpty()) {
            return QBrush(QColor(255, 205, 205));
        }
        if (!mark(channel, column).isEmpty()) {
            return QBrush(QColor(255, 230, 150)); // differs from the scanner
        }
        // Every other bank tinted, so that the banks stand apart.
        return BankOf(channel) % 2 == 1 ? QVariant(QBrush(QColor(128, 128, 128, 28))) : QVariant();
    case Qt::ForegroundRole:
        // The refusal background is a fixed light colour, so its text is fixed to black and stays
        // legible under a dark palette with light text.
        return refusal(channel, column).isEmpty() ? QVariant() : QVariant(QBrush(Qt::black));
    case Qt::TextAlignmentRole:
        return column == kFrequency ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case kSortRole:
        switch (column) {
        case kFrequency:
            // Empty channels after every frequency.
            return held.empty() ? QVariant(qlonglong(1) << 40) : QVariant(qlonglong(held.units));
        case kMode:
            return static_cast<int>(held.mode);
        case kDelay:
            return DelayIndex(held.delay);
        case kTone:
            return held.tone;
        case kBank:
            // The channel number rather than the letter, so channels keep their order within a
            // bank.
            return channel;
        default:
            return isFlag(column) ? QVariant(FlagValue(held, column))
                                  : QVariant(cellText(held, column));
        }
    default:
        return {};
    }
}

QVariant MemoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return QString::number(channelOf(section));
        }
        if (role == Qt::ToolTipRole) {
            return QStringLiteral("Channel %1").arg(channelOf(section));
        }
        return {};
    }
    // Keeps the section inside the two header tables before they are indexed.
    if (section < 0 || section >= kColumns) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return QString::fromLatin1(kHeaders[section]);
    }
    if (role == Qt::ToolTipRole) {
        return QString::fromLatin1(kHeaderTips[section]);
    }
    return {};
}

Qt::ItemFlags MemoryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case kFrequency:
    case kMode:
    case kTag:
    case kDelay:
    case kTone:
        return flags | Qt::ItemIsEditable;
    case kLockout:
    case kAttenuator:
        return flags | Qt::ItemIsUserCheckable;
    default:
        return flags; // the bank, the step and what is never programmed: read only
    }
}

// Leaves the image alone and only records why. The reason is stored before the signals go out, so
// a listener that asks refusal() finds it; a second refusal of the cell replaces the first.
void MemoryModel::refuse(int channel, int column, const QString& reason) {
    refusals_[{channel, column}] = reason;
    const QModelIndex cell = index(rowOf(channel), column);
    emit dataChanged(cell, cell, {Qt::ToolTipRole, Qt::BackgroundRole, Qt::ForegroundRole});
    emit refused(channel, reason);
}

// True means the value was accepted, not that something changed: typing what the cell already
// holds returns true and adds no undo step.
bool MemoryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) {
        return false;
    }
    const int channel = channelOf(index.row());
    const int column = index.column();
    // A copy, so a refusal further down leaves nothing to put back.
    MemoryChannel updated = image_.at(channel);
    std::string note;
    if (role == Qt::CheckStateRole && isFlag(column)) {
        // Only Checked turns the flag on; a partial state counts as off.
        FlagOf(updated, column) = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole && !isFlag(column)) {
        const Typed typed = WithText(updated, column, value.toString().toStdString());
        if (!typed.channel) {
            refuse(channel, column,
                   QStringLiteral("Channel %1: %2").arg(channel).arg(Text(typed.reason)));
            return false;
        }
        updated = *typed.channel;
        note = typed.note;
    } else {
        return false;
    }
    // Signalled here because change() stays silent when the accepted value equals the held one,
    // and the cell would then keep its refusal colour.
    if (refusals_.erase({channel, column}) > 0) {
        emit dataChanged(index, index, {Qt::ToolTipRole, Qt::BackgroundRole, Qt::ForegroundRole});
    }
    change(QStringLiteral("channel %1's %2").arg(channel).arg(QString::fromLatin1(kParts[column])),
           {{channel, updated}});
    // Sent after the change, so a listener that looks at the image sees the value the note speaks
    // of.
    if (!note.empty()) {
        emit noted(channel, QStringLiteral("Channel %1: %2").arg(channel).arg(Text(note)));
    }
    return true;
}

} // namespace veldrix::desk
