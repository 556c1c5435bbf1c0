#pragma once
// The list that write and diff take, read once: a TXT list goes to the window's
// loader unchanged, a CSV list (CHIRP's or rigmem's) is read by its own rows.

#include "channels/channel_lists.h"
#include "cli/arguments.h"
#include "platform/files.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace veldrix::cli {

// The list file as it was found and read: standard input can be read only once.
struct ListInput {
    ExistsResult found;
    FileContents contents; // read only when found
    ListFormat format = ListFormat::Txt;
};

// Reads `path` (or standard input) and tells its format: `forced` when given,
// otherwise by its header line.
ListInput ReadListInput(Files& files, const std::string& path, std::optional<ListFormat> forced);

// Files that serve the list already read as `path`, and pass the rest through.
class ReadListFiles : public Files {
public:
    ReadListFiles(Files& files, std::string path, const ListInput& input)
        : files_(files), path_(std::move(path)), input_(input) {}
    ExistsResult exists(const std::string& path) override;
    FileContents readAll(const std::string& path) override;
    CreateResult create(const std::string& path) override { return files_.create(path); }
    MaybeFailure remove(const std::string& path) override { return files_.remove(path); }

private:
    Files& files_;
    std::string path_;
    const ListInput& input_;
};

// The channels of a CSV list with their names, or nullopt after saying on `err`
// why the list is refused (every bad row, by line) and setting `status`. Names
// fitted under --fit-names are listed.
std::optional<std::vector<ListedChannel>> LoadCsvList(std::ostream& err, const Invocation& in,
                                                      const ListInput& input, int& status);

} // namespace veldrix::cli
