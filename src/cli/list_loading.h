#pragma once
// What a list gives write, diff and check, read once whatever its form: the channels
// as they are to be programmed, what became of each line that gives none, and, when
// the list is refused, why. Nothing here reaches the scanner.
//
// The form is told from the file unless --format names it: a backup table or a file
// whose every line is a read-back line ("CH007 146.5250 >...", a backup, a report)
// puts each line at the channel it names; a CSV header, CHIRP's or rigmem's rows; any
// other text is a TXT list, read line by line as the window's loader reads it (a LF
// ends a line too when the file's first line ends so), whose frequencies become
// channels 1, 2, ... in the file's order, or sorted, each frequency once.

#include "channels/channel_lists.h"
#include "channels/list_form.h"
#include "channels/of_a_kind.h"
#include "channels/run_state.h"
#include "cli/arguments.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace veldrix::cli {

struct LoadedList {
    ListForm form = ListForm::Lines;
    std::vector<ListedChannel> channels; // in the order they are programmed
    // About the file as a whole, or a change made to what a line gives: said as
    // messages ("vhf.txt: its lines end with LF alone: ..."). Among them, what the
    // list holds that is not programmed (cli/not_programmed.h) and the channels whose
    // tag stays as the scanner holds it, since the list gives them none.
    std::vector<std::string> remarks;
    // Each line that gives no channel, with why, by line: "vhf.txt line 4: not a
    // number: \"hello\"", and each row of a CSV left out under --skip-unfit; the
    // first kShownOfAKind (channels/of_a_kind.h) of each kind, then a line for the
    // rest of each kind ("vhf.txt: and 1150 more lines, each a duplicate of an
    // earlier line").
    std::vector<std::string> unused;
    std::uint64_t unusedLines = 0; // all of them
    // Why the list is refused, a line each (the first of each kind, then the rest of
    // each kind counted); empty when it is not.
    std::vector<std::string> refusal;
    int status = 0; // the exit status of the refusal

    bool refused() const { return !refusal.empty(); }
};

// Loads `in.input` (standard input for "-") as `in` asks: --format, --sorted,
// --fit-names, --skip-unfit; the remarks are worded for `in.command`. `state` gets the report's
// place (WorkDir, OutputFile) as the window's loader sets it, and for a TXT list the loader's rows.
LoadedList LoadListFile(Files& files, const Invocation& in, RunState& state);

// The list's name in messages: its path, or "standard input".
std::string ListName(const std::string& path);

// What writing the list changes, in words for the question before it and for check:
// "programs channels 1-40; 3 lines skipped, see above; channels 41-500 keep what they
// hold" ("3 rows left out" for a CSV). With `onlyChanged`, of those channels only the
// ones that differ.
std::string WhatChanges(const LoadedList& list, bool onlyChanged);

} // namespace veldrix::cli
