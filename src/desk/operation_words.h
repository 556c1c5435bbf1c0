#pragma once
// What a scanner operation of the Desk did, in the words its boxes and notes show:
// what was done and what was not, from the memory operations' data. Pure.

#include "memory/backup_taking.h"
#include "memory/planned_writes.h"
#include "memory/restore_plan.h"

#include <string>
#include <vector>

namespace veldrix::desk {

// A box's words: the sentence, and the lines below it.
struct Told {
    bool ok = false; // everything asked was done
    std::string text;
    std::vector<std::string> lines;
};

// How a transfer was stopped early, when it was.
struct StopCause {
    bool cancelled = false;           // the user's Cancel
    bool deviceGone = false;          // the port told the device went away
    std::vector<std::string> console; // what the transfers would have said in a box
};

// "channel 3" / "channels 3, 17, 250" / "channels 1-120".
std::string ChannelsWords(const std::vector<int>& channels);

// A file's failure: "/home/u/x.csv: No space left on device".
std::string TroubleWords(const FileTrouble& trouble);

// A backup not whole (or whole), told with what was kept where and `nothingDone` ("the
// grid is left as it was", "nothing was programmed").
Told BackupWords(const BackupTaken& taken, const StopCause& stop, const std::string& nothingDone);

// How a read that did not go through ended, or what it did not get.
std::vector<std::string> ReadEndWords(const ChannelsRead& read, const StopCause& stop);

// After plans were sent: what went, what the scanner did not take (NG), and the verify.
struct WriteDone {
    std::vector<int> planned; // the channels to program
    SentPlans sent;           // their transfer
    std::vector<NotTaken> notTaken;
    bool verified = false;                  // the read back went through
    ChannelsChecked checked;                // when it did
    std::vector<int> wrong;                 // programmed parts that differ after
    std::vector<std::string> notProgrammed; // what the grid holds that was not programmed
};
Told WriteWords(const WriteDone& done, const StopCause& stop, const std::string& backup,
                const std::string& verb); // "Wrote", "Restored"

// What the grid holds that a write does not program: the tone (no command sets it),
// and channels the grid shows empty that the scanner holds (no command empties one
// channel; restoring a backup clears them all).
std::vector<std::string> NotProgrammedWords(const std::vector<Difference>& unprogrammed,
                                            const std::vector<int>& emptiedInGrid);

// What the plans do that the grid does not show: the record flag PM turns off.
std::vector<std::string> RemarkWords(const PlanRemarks& remarks);

// What a restore leaves as it is or cannot put back.
std::vector<std::string> NotRestoredWords(const RestorePlan& plan);

// "the tag and lockout": the parts of a difference.
std::string PartsWords(const std::vector<ChannelPart>& parts);

} // namespace veldrix::desk
