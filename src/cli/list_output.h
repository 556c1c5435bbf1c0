#pragma once
// Channels written out as they are read: the window's read-back lines, CHIRP's CSV or
// what rigmem saves.

#include "channels/channel_lists.h"
#include "channels/list_writers.h"
#include "platform/files.h"
#include "transfer/transfers.h"

#include <string>

namespace veldrix::cli {

// The channel's answer is its own channel line.
bool IsOwnChannelLine(const ReadChannel& read);

// A channel read, as the CSV writers take it: its frequency, flags and tone code from
// its channel line (empty when the answer is not that), its tag as answered, or none.
ScannerChannel AsScannerChannel(const ReadChannel& read);

// Writes into a file that is open already; a CSV format begins with its header.
class ListOutput {
public:
    ListOutput(LineWriter& file, ListFormat format) : file_(file), format_(format) {}
    MaybeFailure start();
    MaybeFailure add(const ReadChannel& channel);
    // What the channels written so far hold that the form has no place for.
    const LeftOutParts& leftOut() const { return leftOut_; }

private:
    MaybeFailure put(const std::string& line);

    LineWriter& file_;
    ListFormat format_;
    LeftOutParts leftOut_;
};

// "scanner.csv: CHIRP's CSV has no place for the delay of 3 channels and the record
// flag of 1: they are not in it (a backup keeps every flag)"; empty when it holds all.
std::string LeftOutLine(const std::string& name, ListFormat format, const LeftOutParts& parts);

} // namespace veldrix::cli
