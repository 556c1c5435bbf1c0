#pragma once
// The list file that write, diff and check take, opened once (cli/list_loading.h
// reads it): a TXT list goes to the window's loader as it comes, the other forms are
// read whole.

#include "channels/channel_lists.h"
#include "cli/arguments.h"
#include "platform/files.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

// The list file as it was found and opened, with its first bytes read to tell its
// format: standard input can be opened only once, and a TXT list may be of any size.
struct ListInput {
    ExistsResult found;
    OpenResult opened;        // only when found
    std::string head;         // the first line at least, or all there is
    MaybeFailure headFailure; // reading failed after `head`
    bool ended = false;       // the file ends with `head`
    ListFormat format = ListFormat::Txt;
};

// Opens `path` (or standard input) and tells its format: `forced` when given,
// otherwise by its header line.
ListInput ReadListInput(Files& files, const std::string& path, std::optional<ListFormat> forced);

// Files that serve the list opened already as `path` (once), and pass the rest through.
class ReadListFiles : public Files {
public:
    ReadListFiles(Files& files, std::string path, ListInput& input)
        : files_(files), path_(std::move(path)), input_(input) {}
    ExistsResult exists(const std::string& path) override;
    OpenResult openRead(const std::string& path) override;
    CreateResult create(const std::string& path) override { return files_.create(path); }
    MaybeFailure remove(const std::string& path) override { return files_.remove(path); }

private:
    Files& files_;
    std::string path_;
    ListInput& input_;
};

// Reads on until the file has ended or `head` holds `limit` bytes (or more).
void ReadAhead(ListInput& input, std::size_t limit);

// The whole list: its head and what follows.
FileContents ReadRest(ListInput& input);

} // namespace veldrix::cli
