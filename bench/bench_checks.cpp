/*
 * Makes the channel list and simulator memory a case starts from, and afterwards counts the
 * channels whose result is wrong. The log is split into commands and answers, which are paired by
 * position; a check then finds the channel's own command, rebuilds the line that should have been
 * written and compares it with the file. Memory text goes through a ScannerCore, so expected
 * frequencies come from the simulator's own parser. Nothing is kept between calls.
 */
#include "bench_checks.h"

#include "channels/grid.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "link/commands.h"
#include "scanner_core.h"
#include "traffic_log.h"
#include "transfer/reply_text.h"
#include "transfer/transfers.h"

#include <charconv>

namespace veldrix::bench {

namespace {

// Splits at CR and ignores LF wherever it stands, so "A\r\nB\r" gives "A" and "B". Empty lines are
// left out, since they would shift the pairing with answers; text after the last CR is an
// unfinished command and is dropped too.
std::vector<std::string> CommandLines(std::string_view received) {
    std::vector<std::string> lines;
    std::string pending;
    for (char c : received) {
        if (c == '\n') {
            continue;
        }
        if (c != '\r') {
            pending += c;
            continue;
        }
        if (!pending.empty()) {
            lines.push_back(pending);
        }
        pending.clear();
    }
    return lines;
}

// Unlike CommandLines, keeps the CR and also keeps empty answers, so "OK\r\r" gives "OK\r" and
// "\r". An answer cut off before its CR is not counted.
std::vector<std::string> Answers(std::string_view sent) {
    std::vector<std::string> answers;
    std::size_t start = 0;
    for (std::size_t cr = sent.find('\r'); cr != std::string_view::npos;
         cr = sent.find('\r', start)) {
        answers.emplace_back(sent.substr(start, cr + 1 - start));
        start = cr + 1;
    }
    return answers;
}

// Gives -1 when the text does not start with a number, because from_chars then leaves the value
// untouched.
long Units(const std::string& digits) {
    long value = -1;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

bool LoadCore(sim::ScannerCore& core, std::string_view memory) {
    return core.loadMemory(memory);
}

} // namespace

void FillChannelList(RunState& state, int count) {
    for (int i = 1; i <= count; ++i) {
        // Row 1 gets 140.0125 MHz and row 2 gets 300.010. At 500 rows the odd ones end at
        // 146.2375, far below the even ones, so no frequency occurs twice and a swapped line
        // cannot pass for the right one.
        const double wanted =
            i % 2 == 1 ? 140.0 + i * scanner::kStep12k5 : 300.0 + i * scanner::kStep5k;
        // Rounding removes the floating-point remainder of the sum and supplies the step tag that
        // goes with the frequency.
        const GridPoint point = RoundToGrid(wanted);
        state.Channels(i).FreqMHz = point.mhz;
        state.Channels(i).StepTag = point.tag;
        state.Channels(i).Reply.clear();
    }
    state.ChannelCount = static_cast<std::int16_t>(count);
}

std::string MemoryText(const ChannelTable& table, int count) {
    std::string text;
    // Stops at the simulator's own channel count, however many rows are asked for.
    for (int i = 1; i <= count && i <= sim::kChannelCount; ++i) {
        sim::Channel channel;
        channel.frequency = Units(commands::FrequencyField(table(i).FreqMHz));
        text += sim::FormatChannelLine(i, channel);
        text += '\n';
    }
    return text;
}

Traffic ParseTrafficLog(std::string_view log) {
    const std::string received = sim::BytesOfDirection(log, "rx");
    const std::string sent = sim::BytesOfDirection(log, "tx");
    Traffic traffic;
    traffic.bytesToScanner = received.size();
    traffic.bytesFromScanner = sent.size();
    const std::vector<std::string> answers = Answers(sent);
    traffic.answers = answers.size();
    const std::vector<std::string> commands = CommandLines(received);
    for (std::size_t k = 0; k < commands.size(); ++k) {
        // The k-th command takes the k-th answer. With three commands and two answers, the third
        // gets an empty answer, which the checks count as wrong. This holds only while the
        // simulator answers each non-empty line once and in order.
        traffic.exchanges.push_back({commands[k], k < answers.size() ? answers[k] : std::string()});
    }
    return traffic;
}

std::vector<std::string> FileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        // Only CR LF ends a line. "a\r\n\r\nb" gives "a", an empty line and "b", which keeps later
        // lines at their index; a CR LF at the very end adds no empty line.
        const std::size_t end = bytes.find("\r\n");
        lines.emplace_back(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 2);
    }
    return lines;
}

const Exchange* LastExchange(const Traffic& traffic, std::string_view command) {
    // Searches from the end, so a command sent more than once is judged by its final answer. The
    // pointer refers into `traffic` and is valid only as long as that is.
    for (auto it = traffic.exchanges.rbegin(); it != traffic.exchanges.rend(); ++it) {
        if (it->command == command) {
            return &*it;
        }
    }
    return nullptr;
}

// A row is right when its command was answered, its report line carries that answer, and the
// memory holds its frequency. Each row counts at most once, however many of these fail.
int MisattributedUploads(const ChannelTable& table, int count,
                         const std::vector<std::string>& report, std::string_view memory,
                         const Traffic& traffic) {
    sim::ScannerCore core;
    const bool memoryRead = LoadCore(core, memory);
    int wrong = 0;
    for (int i = 1; i <= count; ++i) {
        const ChannelEntry& row = table(i);
        const std::string program = commands::Program(i, row.FreqMHz);
        const Exchange* exchange = LastExchange(traffic, program);
        bool right = exchange != nullptr && !exchange->answer.empty();
        if (right) {
            std::string reply = exchange->answer;
            // The logged answer still has its CR, which a report line does not carry.
            StripControlChars(reply);
            const auto index = static_cast<std::size_t>(i - 1);
            right =
                index < report.size() && report[index] == ChannelFileLine(i, row.FreqMHz, reply);
        }
        // Rows beyond the simulator's channels have no memory to compare, so the log and report
        // alone decide. If the memory could not be loaded, every row within range is wrong.
        if (right && i <= sim::kChannelCount) {
            const long units = Units(commands::FrequencyField(row.FreqMHz));
            right = memoryRead && core.channel(i).frequency == units;
        }
        if (!right) {
            ++wrong;
        }
    }
    return wrong;
}

int MisattributedReadBacks(const std::vector<std::string>& lines, std::string_view memory,
                           const Traffic& traffic) {
    sim::ScannerCore core;
    if (!LoadCore(core, memory)) {
        // With nothing to compare against, all channels count as wrong, so an unreadable memory
        // cannot look like a perfect result.
        return scanner::kChannels;
    }
    int wrong = 0;
    for (int i = 1; i <= scanner::kChannels; ++i) {
        const std::string own = sim::FormatChannelLine(i, core.channel(i));
        const Exchange* exchange = LastExchange(traffic, commands::SelectChannel(i));
        const double mhz = static_cast<double>(core.channel(i).frequency) / sim::kUnitsPerMHz;
        const auto index = static_cast<std::size_t>(i - 1);
        // The answer on the wire and the line in the file must both match, so a line saved under a
        // neighbouring channel is caught although the simulator answered correctly.
        const bool right = exchange != nullptr && exchange->answer == own + '\r' &&
                           index < lines.size() && lines[index] == ChannelFileLine(i, mhz, own);
        if (!right) {
            ++wrong;
        }
    }
    return wrong;
}

int MisattributedRigmemRows(std::string_view csv, std::string_view memory) {
    sim::ScannerCore core;
    if (!LoadCore(core, memory)) {
        return scanner::kChannels;
    }
    // num,channel_desc,freq,ctcss_sql,dcs_sql,flags,  (freq in Hz)
    std::vector<long long> hertz(scanner::kChannels + 1, -1);
    while (!csv.empty()) {
        const std::size_t end = csv.find('\n');
        const std::string_view line = csv.substr(0, end);
        csv = end == std::string_view::npos ? std::string_view() : csv.substr(end + 1);
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first == std::string_view::npos ? 0 : first + 1);
        const std::size_t third = line.find(',', second == std::string_view::npos ? 0 : second + 1);
        if (third == std::string_view::npos) {
            continue;
        }
        int number = 0;
        long long value = -1;
        const char* numberEnd = line.data() + first;
        const char* valueStart = line.data() + second + 1;
        const char* valueEnd = line.data() + third;
        // Each number must fill its whole field. This also skips the heading, since "num" has no
        // digits to parse.
        if (std::from_chars(line.data(), numberEnd, number).ptr != numberEnd ||
            std::from_chars(valueStart, valueEnd, value).ptr != valueEnd) {
            continue;
        }
        if (number >= 1 && number <= scanner::kChannels) {
            // If a channel has several rows, the last one counts.
            hertz[static_cast<std::size_t>(number)] = value;
        }
    }
    int wrong = 0;
    for (int i = 1; i <= scanner::kChannels; ++i) {
        // The simulator counts in units of 100 Hz: 146.525 MHz is 1465250 units, or 146525000 Hz
        // in the CSV.
        if (hertz[static_cast<std::size_t>(i)] != core.channel(i).frequency * 100LL) {
            ++wrong;
        }
    }
    return wrong;
}

} // namespace veldrix::bench
