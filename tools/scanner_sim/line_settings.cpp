#include "line_settings.h"

namespace veldrix::sim {

LineSettings ScannerLine(int baud) {
    return LineSettings{baud, baud, 8, 'N', 1};
}

std::string Describe(const LineSettings& line) {
    std::string text = std::to_string(line.sendBaud);
    if (line.receiveBaud != line.sendBaud) {
        // Appended piece by piece: "/" + std::to_string(...) trips GCC 12's -Wrestrict at -O3.
        text += '/';
        text += std::to_string(line.receiveBaud);
    }
    text += ' ';
    text += std::to_string(line.dataBits);
    text += line.parity;
    text += std::to_string(line.stopBits);
    return text;
}

bool LineCheck::framingMatches(const LineSettings& client) const {
    // Strict on purpose: many UARTs overlook a second stop bit, but a client that asks
    // for one has a setting wrong that a real scanner may not forgive.
    return client.dataBits == scanner_.dataBits && client.parity == scanner_.parity &&
           client.stopBits == scanner_.stopBits;
}

bool LineCheck::canRead(const LineSettings& client) const {
    return client.sendBaud == scanner_.sendBaud && framingMatches(client);
}

bool LineCheck::canBeRead(const LineSettings& client) const {
    return client.receiveBaud == scanner_.receiveBaud && framingMatches(client);
}

std::string LineCheck::noteChange(const LineSettings& client) {
    if (client == last_) {
        return {};
    }
    const bool wasUnderstood = canRead(last_) && canBeRead(last_);
    const bool understood = canRead(client) && canBeRead(client);
    last_ = client;
    if (understood) {
        return wasUnderstood ? std::string{}
                             : "client at " + Describe(client) + ", as the scanner: understood";
    }
    return "client at " + Describe(client) + ", scanner at " + Describe(scanner_) +
           ": the scanner cannot read it and answers nothing it can read";
}

} // namespace veldrix::sim
