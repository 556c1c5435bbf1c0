/*
 * Answers what a program writes to the fake serial port with the simulator core's own replies,
 * bent by whatever fault the test has armed. The port's responder leads each line into answer(),
 * which asks `fault` for a Delivery, lets the core carry the line out, and queues the pieces of
 * the answer on the port's virtual clock. AfterLines, ForLine and ForReads make the functions that
 * go into `fault`.
 */
#include "simulated_scanner.h"

#include <algorithm>
#include <memory>

namespace veldrix::testing {

namespace {

// "MA" of "MA001", "TA" of "TA C 001": the command's letters.
std::string Word(const std::string& line) {
    std::size_t end = 0;
    while (end < line.size() && line[end] >= 'A' && line[end] <= 'Z') {
        ++end;
    }
    return line.substr(0, end);
}

} // namespace

// The responder keeps a pointer to this object, so the scanner has to live as long as the port may
// still call it.
SimulatedScanner::SimulatedScanner(FakeSerialPort& port, sim::BandCheck bands) : core(bands) {
    port.responder = [this](FakeSerialPort& p, const std::string& line) { answer(p, line); };
}

void SimulatedScanner::hold(int channel, long units, std::string tag) {
    // Starts from what the channel holds now, so its other settings survive. A frequency of
    // 1455000 units is 145.5 MHz.
    sim::Channel held = core.channel(channel);
    held.frequency = units;
    held.tag = std::move(tag);
    core.setChannel(channel, held);
}

void SimulatedScanner::answer(FakeSerialPort& port, const std::string& line) {
    ++heard;
    if (onLine) {
        onLine(line);
    }
    core.setTime(static_cast<double>(port.now));
    std::optional<Delivery> chosen = fault ? fault(heard, line) : std::nullopt;
    // A refusing answer must leave the core as it was, so the line is not executed then. Lines
    // whose answer is late, cut or lost are executed all the same.
    const bool refused = chosen && chosen->fault && !sim::CarriedOut(chosen->fault);
    const std::optional<std::string> own = refused ? std::nullopt : core.execute(line);
    if (!chosen) {
        const auto word = delayOf.find(Word(line));
        chosen = Delivery::After(word == delayOf.end() ? delayMs : word->second);
    }
    if (chosen->then == Delivery::Then::VanishesUnanswered) {
        port.vanish();
        return;
    }
    // A fault's answer goes before a given text, and that before the core's own. An empty text
    // queues nothing.
    std::string text = chosen->text.value_or(own.value_or(""));
    if (chosen->fault) {
        text =
            sim::FaultyAnswer(*chosen->fault, line, own.value_or(""), core, random_).value_or("");
    }
    std::size_t at = 0;
    std::int64_t lastMs = 0;
    for (const Delivery::Piece& piece : chosen->pieces) {
        if (at >= text.size()) {
            break;
        }
        const std::size_t left = text.size() - at;
        // kAllButOne needs its own case: it is so large that min() would take all that is left.
        // With 3 characters left it sends 2, and with 1 left it sends none, which ends the
        // delivery.
        const std::size_t length =
            piece.chars == Delivery::kAllButOne ? left - 1 : std::min(piece.chars, left);
        if (length == 0) {
            break;
        }
        port.arriveAfter(text.substr(at, length), piece.afterMs);
        // The latest time counts, not the last piece's, as pieces need not be listed in order of
        // time.
        lastMs = std::max(lastMs, piece.afterMs);
        at += length;
    }
    if (chosen->then == Delivery::Then::VanishesAnswered) {
        // Gone a moment after the answer has come, so that the program has it.
        port.vanishAt(port.now + lastMs + 1);
    }
}

SimulatedScanner::Fault AfterLines(std::size_t answered, Delivery delivery) {
    return [answered, delivery](std::size_t n, const std::string&) -> std::optional<Delivery> {
        if (n <= answered) {
            return std::nullopt;
        }
        return delivery;
    };
}

SimulatedScanner::Fault ForLine(std::string line, Delivery delivery) {
    return [line, delivery](std::size_t, const std::string& heard) -> std::optional<Delivery> {
        if (heard != line) {
            return std::nullopt;
        }
        return delivery;
    };
}

SimulatedScanner::Fault ForReads(sim::FaultTarget target, int channel, Delivery delivery,
                                 std::size_t every) {
    // Copies of the returned function share this count through the pointer. Only lines that match
    // the target are counted: with `every` 3, the third and sixth of them get the delivery.
    // `every` must not be 0, as it divides.
    auto seen = std::make_shared<std::size_t>(0);
    return [=](std::size_t, const std::string& heard) -> std::optional<Delivery> {
        if (!sim::Targets(target, channel, heard) || ++*seen % every != 0) {
            return std::nullopt;
        }
        return delivery;
    };
}

} // namespace veldrix::testing
