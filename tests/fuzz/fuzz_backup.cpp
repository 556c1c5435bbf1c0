// The backup reader on arbitrary files: whatever it is given, the channels it gives
// are sound, and written as a backup table they read back as they were.
//
// Input: the backup; after a byte 0xFF, the names file kept beside it.

#include "channels/backup_form.h"
#include "channels/scanner.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace veldrix;

void CheckSound(const BackupContents& read) {
    int last = 0;
    for (const BackupChannel& channel : read.channels) {
        FUZZ_CHECK(channel.channel > last && channel.channel <= scanner::kChannels,
                   "the channels come once each, in order, within 1..500");
        last = channel.channel;
        FUZZ_CHECK(!channel.units || *channel.units == 0 ||
                       (*channel.units >= 250000 && *channel.units <= 13000000),
                   "a known frequency is 0 or within 25..1300 MHz");
        FUZZ_CHECK(channel.line > 0, "a channel names its line");
    }
    for (std::size_t i = 1; i < read.problems.size(); ++i) {
        const BackupProblem& a = read.problems[i - 1];
        const BackupProblem& b = read.problems[i];
        FUZZ_CHECK(a.file < b.file || (a.file == b.file && a.line <= b.line),
                   "the problems come by file and line");
    }
    if (read.whole()) {
        FUZZ_CHECK(read.channels.size() == static_cast<std::size_t>(scanner::kChannels) &&
                       !read.cut,
                   "a whole backup gives every channel");
    }
}

// What a table keeps of a channel: a tag known to be empty needs its answer to show it.
bool SameChannel(const BackupChannel& a, const BackupChannel& b) {
    const bool tagShown = a.tag && (!a.tag->empty() || !a.tagLine.empty());
    return a.channel == b.channel && a.units == b.units && a.attributes == b.attributes &&
           a.channelLine == b.channelLine && a.tagLine == b.tagLine &&
           (tagShown ? a.tag == b.tag : !b.tag || b.tag->empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xFF');
    const std::string_view bytes = input.substr(0, split);
    std::optional<std::string_view> names;
    if (split != std::string_view::npos) {
        names = input.substr(split + 1);
    }
    const BackupContents read = ReadBackup(bytes, names);
    CheckSound(read);

    BackupHeader header;
    header.program = "0.1.0";
    header.port = std::string(bytes.substr(0, 20));
    header.scanner = "VR1.00";
    const BackupContents again = ReadBackup(BackupTable(header, read.channels));
    CheckSound(again);
    // A table without rows says only that it gives no channel.
    FUZZ_CHECK(again.problems.size() == (read.channels.empty() ? 1U : 0U) && !again.cut,
               "a table written whole reads whole");
    FUZZ_CHECK(again.header.port == header.port, "the header reads back");
    FUZZ_CHECK(again.channels.size() == read.channels.size(), "every channel reads back");
    for (std::size_t i = 0; i < read.channels.size(); ++i) {
        FUZZ_CHECK(SameChannel(read.channels[i], again.channels[i]),
                   "a channel reads back as it was written");
    }
    FUZZ_CHECK(again.whole() == (read.channels.size() == 500 &&
                                 std::all_of(read.channels.begin(), read.channels.end(),
                                             [](const BackupChannel& c) { return c.units; })),
               "the table is whole exactly when it holds every channel known");
    return 0;
}
