#include "channels/loader.h"

#include "channels/grid.h"
#include "channels/line_rule.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "platform/paths.h"

namespace veldrix {

namespace {

constexpr const char* kNotFound = "File not found";
constexpr const char* kComma = "Invalid decimal separator";
constexpr const char* kNothing = "No frequencies or invalid values";
constexpr const char* kLimited = "Number of channels limited to 500 MAX";

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

void ShowFailure(Console& console, const Failure& failure) {
    console.SetConsole(std::to_string(failure.number) + " " + failure.description);
}

// Reads the lines into rows 1.. and shows each accepted value as read; `count` is
// the number of rows filled. True when a comma refused the whole file.
bool ReadRows(const std::string& bytes, LoaderContext& context, int& count) {
    for (std::string_view line : SplitLines(bytes)) {
        const LineReading reading = ReadListLine(line);
        if (reading.kind == LineReading::Kind::Comma) {
            context.console.SetConsole(kComma);
            return true;
        }
        if (reading.kind == LineReading::Kind::Accepted) {
            ++count;
            context.state.Channels(count).FreqMHz = reading.value; // throws past row 1500
            context.list.addListEntry(FifteenDigits(reading.value));
        }
    }
    return false;
}

} // namespace

std::string GetDirectory(const std::string& path) {
    try {
        // A separator right after a found one is passed over: the next search
        // starts two characters after it.
        std::size_t last = std::string::npos;
        for (std::size_t from = 0; from < path.size(); ++from) {
            if (!IsSeparator(path[from]))
                continue;
            last = from;
            ++from;
        }
        if (last == std::string::npos)
            return DefaultFolder();
        return path.substr(0, last);
    } catch (...) {
        return DefaultFolder();
    }
}

bool LoadFrequencyFile(const std::string& path, LoaderContext& context) {
    RunState& state = context.state;
    Console& console = context.console;
    if (path.empty()) {
        console.SetConsole(kNotFound);
        return true;
    }
    const ExistsResult found = context.files.exists(path);
    if (found.failure) {
        ShowFailure(console, *found.failure);
        return true;
    }
    if (!found.exists) {
        console.SetConsole(kNotFound);
        return true;
    }

    state.OutputFile = state.WorkDir + kPathSeparator + "Output.txt";
    context.list.clearList();
    state.ChannelCount = 0;

    int count = 0;
    try {
        const FileContents contents = context.files.readAll(path);
        if (contents.failure) {
            // The lines read whole before the failure show, as they would have
            // line by line; a comma among them is met first.
            const std::size_t lastEnd = contents.bytes.rfind('\r');
            const std::string whole = lastEnd == std::string::npos
                                          ? std::string()
                                          : contents.bytes.substr(0, lastEnd + 1);
            if (!ReadRows(whole, context, count))
                ShowFailure(console, *contents.failure);
            return true;
        }
        // Reading a line of an empty file already meets its end.
        if (contents.bytes.empty()) {
            ShowFailure(console, failures::inputPastEndOfFile());
            return true;
        }
        if (ReadRows(contents.bytes, context, count))
            return true;
    } catch (const ChannelTable::OutOfRange&) {
        ShowFailure(console, failures::subscriptOutOfRange());
        return true;
    }

    if (count == 0) {
        console.SetConsole(kNothing);
        return true;
    }
    if (count > scanner::kChannels) {
        console.SetConsole(kLimited);
        count = scanner::kChannels;
    }
    state.ChannelCount = static_cast<std::int16_t>(count);

    StepRound(state.Channels, count);
    if (context.list.sortedChecked())
        ShellSort(state.Channels, count);

    context.list.clearList();
    for (int i = 1; i <= count; ++i)
        context.list.addListEntry(ListLine(i, state.Channels(i).FreqMHz));
    return false;
}

} // namespace veldrix
