/*
 * Turns the outcome of a connection into a pair of sentences, what happened and what to do next.
 * The functions depend on their arguments alone and keep no state between calls. Cases are tested
 * from the particular to the general and return at once, so the order of the tests decides which
 * advice the user sees.
 */
#include "desk/connection_words.h"

#include "channels/scanner.h"

namespace veldrix::desk {

namespace {

// QSerialPort's numbers (design notes): the device missing, not ours, or locked.
constexpr int kDeviceNotFound = 1;
constexpr int kPermission = 2;

// Starts in lower case because it mostly follows other words; Capital raises it where it opens a
// sentence.
constexpr const char* kAtTheScanner = "on the scanner, hold E for 2 s until RMT shows";

// Changes only a first letter from a to z: "port 3" becomes "Port 3", while "/dev/ttyUSB0" and an
// empty text stay as they are.
std::string Capital(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// {9600, 19200} gives "9600 or 19200", and a single speed stands alone.
std::string Speeds(const std::vector<int>& bauds) {
    std::string speeds;
    for (int baud : bauds) {
        speeds += (speeds.empty() ? "" : " or ") + std::to_string(baud);
    }
    return speeds;
}

std::string Systems(const Failure& failure) {
    return "Error " + std::to_string(failure.number) + ": " + failure.description;
}

} // namespace

// A locked device and one the user has no right to open share the same number, so the wording
// tells them apart. The search is case-sensitive; a text without "lock" gets the advice on
// permissions in NotOpenedNews.
bool HeldByAnother(const Failure& failure) {
    return failure.number == kPermission && failure.description.find("lock") != std::string::npos;
}

LinkNews NotFoundNews(const LinkPlace& place, const std::vector<int>& bauds) {
    LinkNews news;
    news.failure = true;
    // The speeds tried are left out here, because on a raw network port ser2net sets the speed and
    // not the Desk.
    if (place.rawNetwork) {
        news.what = "RADIO NOT FOUND on " + place.where + " (at the speed of ser2net's line)";
        news.nextStep = "ser2net answered, the scanner did not: " + std::string(kAtTheScanner) +
                        "; on the scanner's machine, check the device and the speed (9600 or "
                        "19200, 8N1) of ser2net's connector line, and the cable.";
        return news;
    }
    news.what = "RADIO NOT FOUND on " + place.where + " at " + Speeds(bauds) + " baud";
    // Tested before the network case, so an rfc2217 place tried at one speed is also pointed to
    // Auto first.
    if (bauds.size() == 1) {
        news.nextStep = "The speed Auto tries both speeds; " + std::string(kAtTheScanner) + ".";
    } else if (place.network) {
        news.nextStep = "ser2net answered, the scanner did not: " + std::string(kAtTheScanner) +
                        "; on the scanner's machine, check the device of ser2net's connector "
                        "line, and the cable.";
    } else {
        news.nextStep = Capital(kAtTheScanner) + ", and check the cable and the port.";
    }
    return news;
}

LinkNews NotOpenedNews(const LinkPlace& place, const Failure& failure,
                       const std::optional<PortHolder>& holder) {
    LinkNews news;
    news.failure = true;
    if (place.network) {
        // The network port's own words name the host and say what to do.
        news.what = failure.description;
        news.nextStep = failure.nextStep;
        return news;
    }
    // This goes into the fuser command below, which needs a path; the display name serves only
    // when no device is recorded.
    const std::string device = place.device.empty() ? place.where : place.device;
    // A known holder is enough by itself, whatever the failure's number. Without one, the lock
    // failure still shows that the port is busy, and the advice becomes how to find the program.
    if (holder || HeldByAnother(failure)) {
        if (holder) {
            // The lock's own name for its program, else the process's.
            const std::string program = !holder->program.empty()   ? holder->program
                                        : !holder->command.empty() ? holder->command
                                                                   : std::string("a program");
            news.what = Capital(place.where) + " is in use by another program: " + program +
                        " (process " + std::to_string(holder->pid) + ")";
            news.nextStep = "Close " + program + " (or end it: kill " +
                            std::to_string(holder->pid) + "), then connect again.";
        } else {
            news.what =
                Capital(place.where) + " is in use by another program (" + Systems(failure) + ")";
            news.nextStep = "fuser -v " + device +
                            " (package psmisc) names it: close it, then connect again. "
                            "systemctl stop ModemManager (root) helps when it takes new "
                            "adapters.";
        }
        return news;
    }
    // Locked devices have returned above, so what remains under this number is a missing right to
    // open the device.
    if (failure.number == kPermission) {
        news.what = Capital(place.where) + " may not be opened by you (" + Systems(failure) + ")";
        news.nextStep = "Add yourself to the dialout group: usermod -a -G dialout YOUR_NAME "
                        "(root), then log out and in again.";
        return news;
    }
    if (failure.number == kDeviceNotFound) {
        news.what = "No device is there for " + place.where + " (" + Systems(failure) + ")";
        news.nextStep = "Plug the adapter in and connect again; a USB adapter may have come "
                        "back under another name (ls /dev/serial/by-id), which the port's "
                        "link or the device path must name (veldrix-cli ports link N DEVICE).";
        return news;
    }
    // Any other failure is passed on in the system's words, with nextStep left empty as there is
    // no particular advice to give.
    news.what = Capital(place.where) + " could not be opened (" + Systems(failure) + ")";
    return news;
}

LinkNews GoneNews(const LinkPlace& place, const MaybeFailure& failure) {
    LinkNews news;
    news.failure = true;
    // A network port that gave no failure falls through to the general wording below.
    if (place.network && failure) {
        news.what = "RADIO DISCONNECTED: " + failure->description;
        news.nextStep = failure->nextStep;
        return news;
    }
    news.what =
        "RADIO DISCONNECTED: the device of " + place.where + " is gone (unplugged or switched off)";
    news.nextStep = "Plug it back in or switch the scanner on, then connect again.";
    return news;
}

// The limits come from the scanner's constants, so the advice follows them if they change.
LinkNews NoDeviceNews(const std::string& text, const std::string& problem) {
    LinkNews news;
    news.failure = true;
    news.what = "\"" + text + "\" names no device: " + problem;
    news.nextStep = "Give a device's path (/dev/ttyUSB0), tcp://HOST:PORT or "
                    "rfc2217://HOST:PORT, or a port number from " +
                    std::to_string(scanner::kMinPort) + " to " + std::to_string(scanner::kMaxPort) +
                    ".";
    return news;
}

// An empty version drops its brackets, and a speed of 0 stands for a raw network port. With no
// version and 19200 on /dev/ttyUSB0 the text is "Connected to the scanner on /dev/ttyUSB0 at 19200
// baud".
LinkNews ConnectedNews(const LinkPlace& place, int baud, const std::string& version) {
    LinkNews news;
    news.what = "Connected to the scanner" + (version.empty() ? "" : " (" + version + ")") +
                " on " + place.where +
                (baud > 0 ? " at " + std::to_string(baud) + " baud"
                          : std::string(" at the speed of ser2net's line"));
    return news;
}

} // namespace veldrix::desk
