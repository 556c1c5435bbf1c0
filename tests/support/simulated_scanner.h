#pragma once
// The scripted port answered by the simulated scanner's own protocol core, on the
// virtual clock: the unit tests meet the scanner's real answers, and each case names
// the fault it arms, line by line, as the fault tables of a radio emulator do.

#include "fakes.h"
#include "faults.h"
#include "scanner_core.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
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
    // What the device does once the line is heard.
    enum class Then {
        Stays,
        VanishesUnanswered, // gone at once: nothing of the answer comes
        VanishesAnswered,   // gone just after the last piece has come
    };
    std::vector<Piece> pieces;
    std::optional<std::string> text;            // sent instead of the scanner's own answer
    std::optional<sim::AnswerFault> fault = {}; // ... or this fault's answer
    Then then = Then::Stays;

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
    // The answer the simulator's fault of that name sends ("ok", "other-channel", ...).
    static Delivery Faulty(sim::AnswerFault fault, std::int64_t ms) {
        return {{{kRest, ms}}, {}, fault};
    }
    static Delivery VanishUnanswered() { return {{}, {}, {}, Then::VanishesUnanswered}; }
    static Delivery VanishAnswered(std::int64_t ms) {
        return {{{kRest, ms}}, {}, {}, Then::VanishesAnswered};
    }
};

class SimulatedScanner {
public:
    // The fault of a case: how the answer to the n-th line written (from 1) comes;
    // nothing for the usual way. The scanner carries the line out either way, but
    // for a faulty answer that refuses it (NG, ERR: sim::CarriedOut).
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

    std::mt19937_64 random_{1}; // the garbage of a faulty answer
};

// A fault for every line after the first `answered`: each of them gets `delivery`.
SimulatedScanner::Fault AfterLines(std::size_t answered, Delivery delivery);
// A fault for the line `line` (each time it is written): it gets `delivery`.
SimulatedScanner::Fault ForLine(std::string line, Delivery delivery);
// A fault for the lines `target` names, as the simulator's --fault-on and
// --fault-channel do (`channel` 0: any), every `every`-th of them from the first:
// each gets `delivery`. ForReads(Lines, 7, Delivery::Faulty(Ok, 30)) answers
// channel 7's MA007 and PM007 with OK.
SimulatedScanner::Fault ForReads(sim::FaultTarget target, int channel, Delivery delivery,
                                 std::size_t every = 1);

} // namespace veldrix::testing
