#pragma once
// How long a network port waits, each figure with where it comes from. The scanner's
// own timings stay in channels/scanner.h; these add what the network takes.

#include <cstddef>

namespace veldrix::net {

// ours: a name resolved and a connection made within this, or the host counts as not
// answering. TCP alone keeps trying for about two minutes.
inline constexpr int kConnectDeadlineMs = 10000;
// ours: a telnet server speaks first, at once (ser2net negotiates the moment it
// accepts); one silent this long after the connection is taken for a raw port, and
// nothing is sent to it. Plus kRoundTripsAllowed round trips. Only a raw port given
// as rfc2217:// waits it out, so it is generous.
inline constexpr int kTelnetGreetingMs = 3000;
// ours: ser2net confirms each line setting at once (under 1 ms on the loopback, seen);
// a server silent this long will not. Plus kRoundTripsAllowed round trips.
inline constexpr int kLineConfirmMs = 2000;
// ours: ser2net frees a serial device some 20 ms after its last client left (seen
// with ser2net 4.3 between two of its ports for one device): "in use" is tried again
// for this long, a pause apart, before it is said.
inline constexpr int kBusyRetryMs = 1000;
inline constexpr int kBusyRetryPauseMs = 100;
// ours: a wait for the scanner's answer is this many round trips longer over the
// network: one is the network's own, the other room for a round trip that varies.
inline constexpr int kRoundTripsAllowed = 2;
// ours: the first data of a connection kept to tell ser2net's refusals by; its
// longest is 50 characters or so.
inline constexpr std::size_t kFirstDataKept = 256;

} // namespace veldrix::net
