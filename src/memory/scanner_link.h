#pragma once
// What a memory operation needs of a front-end's connection to the scanner: the
// transfers' context on its port, a word when a transfer begins and ends (for the
// progress the front-end shows), and where the scanner was found (a backup's header
// records it). veldrix-cli answers it from its session, VELDRIX Desk from the lease
// of its one connection. A stop (a signal, the Desk's Cancel) comes through the
// context's view: a transfer ends after the channel under way.

#include "memory/file_trouble.h"
#include "transfer/transfers.h"
#include "transfer/wanted_channel.h"

#include <string>

namespace veldrix {

// What a transfer of an operation does.
struct Stage {
    enum class Kind {
        Backup,  // every part of every channel, into a backup
        Compare, // the channels a list gives, to find what differs
        Program, // the plans sent
        Verify,  // the channels programmed, read back
    };
    Kind kind = Kind::Backup;
    ReadParts parts; // what a read asks besides each channel's line
    int channels = 0;
};

// Where the scanner is, as a backup's header records it.
struct ScannerPlace {
    std::string port;    // "COM3", or the device's text
    int baud = 0;        // 0 on a raw network port, whose speed is set where the scanner is
    std::string version; // the probe's answer, as it came
};

class ScannerLink {
public:
    virtual ~ScannerLink() = default;
    // The context of one transfer on the scanner's port.
    virtual TransferContext transfers() = 0;
    // A transfer of `stage` begins; it has ended.
    virtual void begin(const Stage& stage) = 0;
    virtual void end() = 0;
    virtual ScannerPlace place() const = 0;
};

} // namespace veldrix
