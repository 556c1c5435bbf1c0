#pragma once
// What a client set on its end of the line, against what the scanner is set to. A
// scanner reads a byte only when both ends agree on the speed and the framing; a
// client that differs gets nothing the scanner could have meant.

#include <string>

namespace veldrix::sim {

struct LineSettings {
    int sendBaud = 9600;    // the client's output speed: what the scanner hears
    int receiveBaud = 9600; // the client's input speed: how it hears the scanner
    int dataBits = 8;
    char parity = 'N'; // N, E or O
    int stopBits = 1;

    bool operator==(const LineSettings&) const = default;
};

// The scanner's own end: the keypad speed, 8 data bits, no parity, 1 stop bit.
LineSettings ScannerLine(int baud);

// "19200 8N1"; "9600/19200 8N1" when the client sends and receives at different speeds.
std::string Describe(const LineSettings& line);

// Follows the client's settings chunk by chunk and tells when the verdict changes.
class LineCheck {
public:
    explicit LineCheck(const LineSettings& scanner) : scanner_(scanner) {}

    // Whether the scanner can read what a client at `client` sends.
    bool canRead(const LineSettings& client) const;
    // Whether such a client can read what the scanner sends.
    bool canBeRead(const LineSettings& client) const;

    // A text for the traffic log when the client's settings changed the verdict since the
    // last call (the first call counts as a change only when the two ends differ); else empty.
    std::string noteChange(const LineSettings& client);

private:
    bool framingMatches(const LineSettings& client) const;

    LineSettings scanner_;
    LineSettings last_ = scanner_;
};

} // namespace veldrix::sim
