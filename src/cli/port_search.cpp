/*
 * Builds the list of devices to ask for the scanner, tries them at the given speeds, and picks a
 * port number for a new link. PortCandidates comes first: its list feeds both SearchPorts and
 * FreePort. The file system, the port numbering and the probe come in as functions, so the logic
 * works on plain data.
 */
#include "cli/port_search.h"

#include "channels/scanner.h"

#include <algorithm>
#include <set>

namespace veldrix::cli {

std::vector<PortCandidate>
PortCandidates(const std::vector<PortLink>& links, const std::vector<SerialDevice>& devices,
               const std::function<std::string(const std::string&)>& canonical,
               const std::function<std::optional<int>(const std::string&)>& ttyPort) {
    std::vector<PortCandidate> candidates;
    std::set<std::string> seen;
    for (const PortLink& link : links) {
        // A missing target cannot be followed, so the link's own text stands for the device.
        const std::string device = link.targetExists ? canonical(link.target) : link.target;
        if (!seen.insert(device).second) {
            continue; // two links to one device: the first port opens it
        }
        candidates.push_back({device, link.port, true, !link.targetExists});
    }
    std::vector<std::string> others;
    for (const SerialDevice& device : devices) {
        // Put through the same function as the link targets; otherwise one device under two paths
        // would be listed and tried twice.
        const std::string path = canonical(device.device);
        if (seen.insert(path).second) {
            others.push_back(path);
        }
    }
    // Sorted as text, so ttyUSB10 comes before ttyUSB2.
    std::sort(others.begin(), others.end());
    std::set<int> linkedPorts;
    for (const PortLink& link : links) {
        // Taken from `links`, not from the candidates, so that a second link to one device still
        // claims its number.
        linkedPorts.insert(link.port);
    }
    for (const std::string& device : others) {
        std::optional<int> port = ttyPort(device);
        if (port && linkedPorts.count(*port) > 0) {
            // With COM3 leading to /dev/ttyUSB0, port 3 opens that adapter, so /dev/ttyS2 is
            // listed without a number.
            port.reset(); // its number's link leads elsewhere
        }
        candidates.push_back({device, port, false, false});
    }
    return candidates;
}

std::vector<CandidateResult> SearchPorts(const std::vector<PortCandidate>& candidates,
                                         const std::vector<int>& bauds, const Probe& probe,
                                         const std::function<bool()>& stopped) {
    std::vector<CandidateResult> results;
    for (const PortCandidate& candidate : candidates) {
        CandidateResult result{candidate, std::nullopt, {}};
        if (candidate.missing) {
            result.last = {ProbeAnswer::NotOpened, {}, "the device is not there"};
            results.push_back(result);
            continue;
        }
        for (int baud : bauds) {
            if (stopped()) {
                // The candidate being tried is left out, even if one speed was already silent: the
                // results hold only candidates that were finished.
                return results;
            }
            result.last = probe(candidate, baud);
            if (result.last.answer == ProbeAnswer::Answered) {
                // Set only on an answer, so a result has a speed exactly when its last try is
                // Answered.
                result.baud = baud;
            }
            if (result.last.answer != ProbeAnswer::Silent) {
                break; // found, or it does not open at either speed
            }
        }
        results.push_back(result);
    }
    return results;
}

std::optional<int> FreePort(const std::vector<PortLink>& links,
                            const std::vector<PortCandidate>& candidates) {
    for (int port = scanner::kMinPort; port <= scanner::kMaxPort; ++port) {
        const bool linked = std::any_of(links.begin(), links.end(),
                                        [port](const PortLink& l) { return l.port == port; });
        // Linked candidates are passed over because `links` already covers their numbers. With
        // COM1 and COM2 linked and /dev/ttyS2 present as port 3, the answer is 4.
        const bool serial =
            std::any_of(candidates.begin(), candidates.end(),
                        [port](const PortCandidate& c) { return !c.linked && c.port == port; });
        if (!linked && !serial) {
            return port;
        }
    }
    return std::nullopt;
}

} // namespace veldrix::cli
