#pragma once
// The scripted port answered by the simulated scanner's own protocol core, on the
// virtual clock: the unit tests meet the scanner's real answers, and each case names
// the fault it arms, line by line, as the fault tables of a radio emulator do.

#include "fakes.h"
#include "scanner_core.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veldrix::testing {

// How one answer reaches the port: in pieces, each so many ms after its line was
// written. No piece at all: it never comes.
struct Delivery {
    static constexpr std::size_t kRest = std::string::npos;
    static constexpr std::size_t kAllButOne = kRest - 1;
    struct Piece {
        std::size_t chars; // kRest: all that is left; kAllButOne: all but its last
        std::int64_t afterMs;
    };
    std::vector<Piece> pieces;
    std::optional<std::string> text; // sent instead of the scanner's own answer

    static Delivery After(std::int64_t ms) { return {{{kRest, ms}}, {}}; }
    static Delivery Never() { return {}; }
    static Delivery InPieces(std::vector<Piece> pieces) { return {std::move(pieces), {}}; }
    // Only the first `chars` characters ever come.
    static Delivery Cut(std::size_t chars, std::int64_t ms) { return {{{chars, ms}}, {}}; }
    // One character short: the answer without its CR.
    static Delivery Short(std::int64_t ms) { return {{{kAllButOne, ms}}, {}}; }
    static Delivery Instead(std::string text, std::int64_t ms) {
        return {{{kRest, ms}}, std::move(text)};
    }
};

class SimulatedScanner {
public:
    // The fault of a case: how the answer to the n-th line written (from 1) comes;
    // nothing for the usual way. The scanner carries the line out either way.
    using Fault = std::function<std::optional<Delivery>(std::size_t n, const std::string& line)>;

    explicit SimulatedScanner(FakeSerialPort& port, sim::BandCheck bands = sim::BandCheck::Wide);
    SimulatedScanner(const SimulatedScanner&) = delete;
    SimulatedScanner& operator=(const SimulatedScanner&) = delete;

    // Channel `channel` holds `units` of 100 Hz and `tag`.
    void hold(int channel, long units, std::string tag = {});

    sim::ScannerCore core;
    std::int64_t delayMs = 30;                   // the usual answer: whole, after this
    std::map<std::string, std::int64_t> delayOf; // ... or after this for a command ("MA")
    Fault fault;
    std::function<void(const std::string& line)> onLine; // hears each line first
    std::size_t heard = 0;                               // lines written to it so far

private:
    void answer(FakeSerialPort& port, const std::string& line);
};

// A fault for every line after the first `answered`: each of them gets `delivery`.
SimulatedScanner::Fault AfterLines(std::size_t answered, Delivery delivery);
// A fault for the line `line` (each time it is written): it gets `delivery`.
SimulatedScanner::Fault ForLine(std::string line, Delivery delivery);

} // namespace veldrix::testing
