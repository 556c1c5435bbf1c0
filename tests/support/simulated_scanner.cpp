#include "simulated_scanner.h"

#include <algorithm>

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

SimulatedScanner::SimulatedScanner(FakeSerialPort& port, sim::BandCheck bands) : core(bands) {
    port.responder = [this](FakeSerialPort& p, const std::string& line) { answer(p, line); };
}

void SimulatedScanner::hold(int channel, long units, std::string tag) {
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
    const std::optional<std::string> own = core.execute(line);
    std::optional<Delivery> chosen = fault ? fault(heard, line) : std::nullopt;
    if (!chosen) {
        const auto word = delayOf.find(Word(line));
        chosen = Delivery::After(word == delayOf.end() ? delayMs : word->second);
    }
    const std::string text = chosen->text.value_or(own.value_or(""));
    std::size_t at = 0;
    for (const Delivery::Piece& piece : chosen->pieces) {
        if (at >= text.size()) {
            break;
        }
        const std::size_t left = text.size() - at;
        const std::size_t length =
            piece.chars == Delivery::kAllButOne ? left - 1 : std::min(piece.chars, left);
        if (length == 0) {
            break;
        }
        port.arriveAfter(text.substr(at, length), piece.afterMs);
        at += length;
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

} // namespace veldrix::testing
