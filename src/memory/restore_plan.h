#pragma once
// What restoring a backup asks of the scanner, and what of it cannot be done: a backup
// that knows every channel clears the scanner first (AC), so that what it shows empty
// is empty again; one that knows fewer programs just those it knows. Then every part
// each channel's row gives, and a read back that compares them. Pure but for the
// clear, which goes over the link; each step told as data.

#include "channels/backup_checks.h"
#include "channels/channel_lists.h"
#include "memory/planned_writes.h"
#include "memory/refusals.h"
#include "memory/scanner_link.h"

#include <string>
#include <vector>

namespace veldrix {

struct RestorePlan {
    bool clears = false;                // it knows every channel: what it shows empty must be
    std::vector<ListedChannel> rows;    // the channels it gives a frequency, every part known
    std::vector<ListedChannel> emptied; // empty after the clear, as the backup shows them
    std::vector<int> leftAlone;         // empty in a backup that does not clear: left as they are
    std::vector<int> notKnown;          // the backup does not know their frequency
    std::vector<int> tagsOfEmpty;       // a tag on a channel without a frequency: no PM to go with
    std::vector<std::string>
        notSettable;              // "trunk of 2 channels", "tone of 3": no command sets them
    bool noTags = false;          // the backup holds no tags (an earlier TXT backup)
    std::vector<int> noMode;      // programmed, their mode not known to the backup
    std::vector<int> noDelayTime; // their delay on, its time not known to the backup
};

RestorePlan PlanRestore(const BackupContents& backup);

// What the scanner holds once AC has cleared it: every channel of the plan empty,
// without a tag, every flag off, the band's mode.
HeldChannels Cleared(const RestorePlan& plan);

// The clear (AC), waited for.
struct ClearDone {
    enum class End {
        Cleared,      // OK
        NotCleared,   // another answer: `answer`
        NotAnswering, // no answer came
        Stopped,      // a stop ended the wait first
    };
    End end = End::NotAnswering;
    std::string answer; // the console's text after it
};
ClearDone ClearScanner(ScannerLink& link, const std::function<bool()>& stopped);

// What a restore compares once its plans went: every channel restored, and those its
// clear emptied in what the backup gives them (frequency, tag), by channel; a part
// the scanner refused is not compared again (its refusal is said already).
std::vector<WantedChannel> RestoredToCompare(const PlannedChannels& planned,
                                             const RestorePlan& plan, const HeldChannels* known,
                                             const std::vector<NotTaken>& refused);

// Of the rows of the plan, those whose channels are not among `programmed`: after a
// clear, empty though the backup gives them a frequency.
std::vector<int> LeftEmpty(const RestorePlan& plan, const std::vector<int>& programmed);

} // namespace veldrix
