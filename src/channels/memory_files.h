#pragma once
// The scanner's memory to and from files, for an editor: a list of any form that
// veldrix-cli reads (TXT, CHIRP's or rigmem's CSV, a backup table, a read-back file),
// read by the same readers, with in words what the file holds that its channels do
// not show; and the memory written as a backup table, CHIRP's CSV or a read-back
// file, with in words what the form has no place for.

#include "channels/backup_form.h"
#include "channels/channel_lists.h"
#include "channels/list_form.h"
#include "channels/memory_image.h"
#include "platform/files.h"

#include <string>
#include <vector>

namespace veldrix {

struct OpenedList {
    ListForm form = ListForm::Lines;
    // Each channel at the number the file gives it (a TXT list: 1, 2, ... in the
    // file's order), by number. Channels the file gives empty or without a known
    // frequency are not among them.
    std::vector<ChannelChange> channels;
    // The lines and rows left out, frequencies moved onto their grid, what is not
    // programmed, each a line: "vhf.txt line 3: not a number: \"hello\"".
    std::vector<std::string> notes;
    // Why the file is refused, a line each; empty when it is not.
    std::vector<std::string> refusal;
    // What the reading changed that veldrix-cli takes only when told to: tags made to
    // fit (--fit-names) and rows the scanner has no place for left out (--skip-unfit).
    int fittedTags = 0;
    int leftOutRows = 0;
    // Its channels are only the order of its lines or rows (a TXT list, a spreadsheet's
    // or a database's without a channel column): 1, 2, ...
    bool inFileOrder = false;
    // A backup that gives all 500 channels, each with its frequency.
    bool wholeBackup = false;
    BackupForm backupForm = BackupForm::Other; // of a channel file
    BackupHeader header;                       // a backup table's

    bool refused() const { return !refusal.empty(); }
};

// Reads `path`, named `name` in the notes. Tags that do not fit are made to fit and
// rows the scanner has no place for are left out, each said and counted; any other
// problem refuses the file.
OpenedList OpenListFile(Files& files, const std::string& path, const std::string& name);

// The forms the memory is saved in.
enum class SaveForm {
    BackupTable, // every part of every channel that the table holds
    ChirpCsv,    // CHIRP's generic CSV: the channels with a frequency
    ReadBack,    // the read-back file: "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000"
};

// The whole file in that form. A backup table and a read-back file give all 500
// channels, each with the channel line (and, in the table, the tag answer) that the
// scanner gives for what the channel holds, so that they read back as whole.
std::string MemoryFileText(const MemoryImage& image, SaveForm form, const BackupHeader& header);

// What of the memory the form has no place for, a part each, counting channels:
// "the mode of 3 channels", "the tags of 12 channels". Empty when it keeps it all.
std::vector<std::string> LeftOutBy(const MemoryImage& image, SaveForm form);

} // namespace veldrix
