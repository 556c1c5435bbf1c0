#include "channels/loader.h"

#include "channels/grid.h"
#include "channels/line_rule.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "platform/paths.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

namespace veldrix {

namespace {

constexpr const char* kNotFound = "File not found";
constexpr const char* kNothing = "No frequencies or invalid values";
constexpr const char* kLimited = "Number of channels limited to 500 MAX";

// Windows takes both; elsewhere a backslash is a character of a name like any other.
bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

void ShowFailure(Console& console, const Failure& failure) {
    console.SetConsole(std::to_string(failure.number) + " " + failure.description);
}

// How much of the file is held at a time.
constexpr std::size_t kReadPiece = 1 << 20;

// The observer's view of the load, when there is one.
struct Watch {
    const LineFateObserver& observer;
    const ListLineStream& lines;

    void tell(LineFate::Kind kind, const LineReading& reading, int row) const {
        observer(LineFate{kind, reading.value, row, lines.trace()});
    }
};

// Why a line was passed over.
LineFate::Kind SkippedKind(const LineReading& reading, const LineTrace& trace) {
    if (reading.kind == LineReading::Kind::FieldRow) {
        return LineFate::Kind::FieldRow;
    }
    if (trace.blank) {
        return LineFate::Kind::Blank;
    }
    if (!trace.digits) {
        return LineFate::Kind::NotANumber;
    }
    if (reading.value == 0.0 && trace.channelLine) {
        return LineFate::Kind::EmptyChannel;
    }
    return LineFate::Kind::OutOfRange;
}

// What a line asks of the load: true when a comma refused the whole file. An accepted
// value becomes row `count`, shown as read; past row 1500 the table throws. Skipped
// lines reach here only to be told.
bool TakeLine(const LineReading& reading, LoaderContext& context, int& count, const Watch* watch) {
    if (reading.kind == LineReading::Kind::Comma) {
        if (watch != nullptr) {
            watch->tell(LineFate::Kind::Comma, reading, 0);
        }
        context.console.SetConsole(kInvalidDecimalSeparator);
        return true;
    }
    if (!reading.taken()) {
        if (watch != nullptr) {
            watch->tell(SkippedKind(reading, watch->lines.trace()), reading, 0);
        }
        return false;
    }
    ++count;
    if (watch != nullptr && count > ChannelTable::kLastRow) {
        watch->tell(LineFate::Kind::TooMany, reading, 0);
    }
    context.state.Channels(count).FreqMHz = reading.value;
    context.list.addListEntry(FifteenDigits(reading.value));
    if (watch != nullptr) {
        watch->tell(LineFate::Kind::Accepted, reading, count);
    }
    return false;
}

// Reads the file line by line into rows 1..; `count` is the number of rows filled.
// True when the load failed, with its message shown. A read that fails part-way
// leaves the lines read whole before it, as a line-by-line reader would.
bool ReadRows(ByteReader& file, LoaderContext& context, int& count, const ListReading& how) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadPiece);
    ListLineStream lines(how.observer ? ListLineStream::Lines::Every
                                      : ListLineStream::Lines::Taken);
    const Watch watching{how.observer, lines};
    const Watch* watch = how.observer ? &watching : nullptr;
    bool anything = false;
    for (;;) {
        const ReadChunk chunk = file.read(buffer.get(), kReadPiece);
        std::string_view piece(buffer.get(), chunk.size);
        anything = anything || chunk.size > 0;
        while (const std::optional<LineReading> reading = lines.next(piece)) {
            if (TakeLine(*reading, context, count, watch)) {
                return true;
            }
        }
        if (chunk.failure) {
            ShowFailure(context.console, *chunk.failure);
            return true;
        }
        if (chunk.size == 0) {
            break;
        }
    }
    // Reading a line of an empty file already meets its end.
    if (!anything) {
        ShowFailure(context.console, failures::inputPastEndOfFile());
        return true;
    }
    if (const std::optional<LineReading> last = lines.finish()) {
        return TakeLine(*last, context, count, watch);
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
            if (!IsSeparator(path[from])) {
                continue;
            }
            last = from;
            ++from;
        }
        if (last == std::string::npos) {
            return DefaultFolder();
        }
        return path.substr(0, last);
    } catch (...) {
        return DefaultFolder();
    }
}

namespace {

// `refilling` is set once the table is being refilled.
bool Load(const std::string& path, LoaderContext& context, const ListReading& how,
          bool& refilling) {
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
    refilling = true;
    context.list.clearList();
    state.ChannelCount = 0;

    int count = 0;
    try {
        OpenResult opened = context.files.openRead(path);
        if (opened.failure || !opened.reader) {
            ShowFailure(console, opened.failure.value_or(failures::internalError()));
            return true;
        }
        ListLineEnds file(*opened.reader);
        if (ReadRows(file, context, count, how)) {
            return true;
        }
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
    if (context.list.sortedChecked()) {
        ShellSort(state.Channels, count);
    }

    context.list.clearList();
    for (int i = 1; i <= count; ++i) {
        context.list.addListEntry(ListLine(i, state.Channels(i).FreqMHz));
    }
    return false;
}

} // namespace

bool LoadFrequencyFile(const std::string& path, LoaderContext& context) {
    return LoadFrequencyFile(path, context, ListReading{});
}

bool LoadFrequencyFile(const std::string& path, LoaderContext& context,
                       const ListReading& reading) {
    // Nothing may leave the loader: it runs inside the window's event handlers.
    MaybeFailure failure;
    bool refilling = false;
    try {
        return Load(path, context, reading, refilling);
    } catch (const std::bad_alloc&) {
        failure = failures::outOfMemory();
    } catch (...) {
        failure = failures::internalError();
    }
    try {
        if (refilling) {
            context.state.ChannelCount = 0;
        }
        ShowFailure(context.console, *failure);
    } catch (...) {
        // Nothing left to say it with.
    }
    return true;
}

} // namespace veldrix
