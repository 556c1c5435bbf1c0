/*
 * Supplies the in-memory report files, the channel table and the scripted answers that the
 * transfer tests run on. The writer that create() hands out works directly on the entry in
 * `files`, so a test sees each line as soon as it is written. Both answerWithARamp and
 * answerByLetter start from answerLikeScanner, which replaces the scanner; faults, delays and
 * hooks must therefore be set after the last of these calls.
 */
#include "transfer_rig.h"

#include "crlf_lines.h"

#include <cstdio>

namespace veldrix::testing {

namespace {

// Refers to a map entry, which stays put while other files are added; the file must not be removed
// while its writer is in use.
class MemoryWriter : public LineWriter {
public:
    MemoryWriter(MemoryFiles::File& file, int linesBeforeFailure)
        : file_(file), left_(linesBeforeFailure) {}
    MaybeFailure writeLine(std::string_view text) override { return put(text, "\r\n"); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }
    MaybeFailure close() override {
        if (!file_.open) {
            return Failure{52, "Bad file name or number"};
        }
        file_.open = false;
        return std::nullopt;
    }

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (!file_.open) {
            return Failure{52, "Bad file name or number"};
        }
        // A failed write leaves the bytes as they were. With a limit of 1 the first write succeeds
        // and the second gives error 28; a negative limit never reaches 0.
        if (left_ == 0) {
            return Failure{28, "No space left on device"};
        }
        if (left_ > 0) {
            --left_;
        }
        file_.bytes.append(text);
        file_.bytes.append(end);
        return std::nullopt;
    }

    MemoryFiles::File& file_;
    int left_;
};

} // namespace

CreateResult MemoryFiles::create(const std::string& path) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // Checked before the entry is touched, so a failed create keeps an existing file's contents.
    // "/work/Output.txt" needs the folder "/work".
    if (folders.count(folder) == 0) {
        return {nullptr, Failure{2, "No such file or directory"}};
    }
    File& file = files[path];
    file = File{{}, true};
    return {std::make_unique<MemoryWriter>(file, linesBeforeFailure), std::nullopt};
}

TransferRig::TransferRig() {
    (void)port.open(1, 9600);
    state.WorkDir = "/work";
    state.OutputFile = "/work/Output.txt";
}

void TransferRig::load(const std::vector<Row>& rows) {
    int i = 0;
    for (const Row& row : rows) {
        ++i;
        state.Channels(i).FreqMHz = row.mhz;
        state.Channels(i).StepTag = row.tag;
    }
    state.ChannelCount = static_cast<std::int16_t>(rows.size());
}

SimulatedScanner& TransferRig::answerLikeScanner(std::int64_t delayMs) {
    // Destroys any earlier scanner, and references to it with it.
    scanner.emplace(port);
    scanner->delayMs = delayMs;
    for (int n = 1; n <= sim::kChannelCount; ++n) {
        sim::Channel channel = scanner->core.channel(n);
        channel.delay = true;
        scanner->core.setChannel(n, channel);
    }
    return *scanner;
}

SimulatedScanner& TransferRig::answerWithARamp(std::int64_t delayMs) {
    SimulatedScanner& s = answerLikeScanner(delayMs);
    for (int n = 1; n <= sim::kChannelCount; ++n) {
        s.hold(n, 250000 + 125L * n, "CH" + std::to_string(n));
    }
    return s;
}

// Has to follow the formula in answerWithARamp: channel 2 gives "C002 F00250250 TF DN LF AF RF
// N000".
std::string RampLine(int channel) {
    char line[64];
    std::snprintf(line, sizeof line, "C%03d F%08d TF DN LF AF RF N000", channel,
                  250000 + channel * 125);
    return line;
}

std::vector<std::string> MemoryFiles::lines(const std::string& path) const {
    auto it = files.find(path);
    return it == files.end() ? std::vector<std::string>() : CrLfLines(it->second.bytes);
}

void TransferRig::answerByLetter(int maDelay, int stDelay, int pmDelay) {
    // The delays are copied, since the fault runs after this method has returned.
    answerLikeScanner().fault = [=](std::size_t, const std::string& line) {
        if (line.rfind("MA", 0) == 0) {
            return Delivery::Instead("M\r", maDelay);
        }
        if (line.rfind("ST", 0) == 0) {
            return Delivery::Instead("S\r", stDelay);
        }
        if (line.rfind("PM", 0) == 0) {
            return Delivery::Instead("P\r", pmDelay);
        }
        return Delivery::Never();
    };
}

} // namespace veldrix::testing
