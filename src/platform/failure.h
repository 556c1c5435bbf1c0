#pragma once
// A failure as the user sees it: a number and a description, never an empty one.

#include <optional>
#include <string>
#include <utility>

namespace veldrix {

struct Failure {
    Failure() = default;
    Failure(int number, std::string description, std::string nextStep = {})
        : number(number), description(std::move(description)), nextStep(std::move(nextStep)) {}

    int number = 0;
    std::string description;
    // What the user can do about it, where the program knows; empty otherwise.
    std::string nextStep;

    bool operator==(const Failure&) const = default;
};

// Empty when the operation succeeded.
using MaybeFailure = std::optional<Failure>;

// The program's own failures: those that come from its arithmetic, its tables and
// the scanner's silence rather than from the operating system, whose numbers and
// texts are shown as they are. The numbers are the classic BASIC run-time ones,
// which users of such tools already know. Every number of the program's own is
// here, and nowhere else.
namespace failures {

inline constexpr int kOverflow = 6;             // a number too large for 16 bits
inline constexpr int kOutOfMemory = 7;          // a list or a reply that does not fit
inline constexpr int kSubscriptOutOfRange = 9;  // a row outside the channel table
inline constexpr int kDeviceTimeout = 24;       // the scanner, or a network peer, not answering
inline constexpr int kInternalError = 51;       // what should not happen, happened
inline constexpr int kDeviceIoError = 57;       // a network port that broke off or spoke wrongly
inline constexpr int kInputPastEndOfFile = 62;  // reading past the end of a file
inline constexpr int kDeviceUnavailable = 68;   // a network port that cannot be reached or is held
inline constexpr int kPathFileAccessError = 75; // a file that cannot be used as one
inline constexpr int kCancelled = 32755;        // a file dialog's Cancel

inline Failure overflow() {
    return {kOverflow, "Overflow"};
}
inline Failure outOfMemory() {
    return {kOutOfMemory, "Out of memory"};
}
inline Failure subscriptOutOfRange() {
    return {kSubscriptOutOfRange, "Subscript out of range"};
}
// The scanner stopped answering during a transfer, at `channel`.
inline Failure radioNotAnswering(int channel) {
    return {kDeviceTimeout, "RADIO NOT ANSWERING at channel " + std::to_string(channel)};
}
// A file that must be read whole and is larger than any such file of the scanner's.
inline constexpr const char* kTooLargeToReadWhole = "Out of memory: the file is larger than ";
inline Failure tooLargeToReadWhole(std::size_t limitBytes) {
    return {kOutOfMemory, kTooLargeToReadWhole + std::to_string(limitBytes >> 20) + " MiB"};
}
// Whether `failure` is that limit, not a lack of memory: "16 MiB", else empty.
inline std::string SizeLimitOf(const Failure& failure) {
    const std::string prefix = kTooLargeToReadWhole;
    if (failure.number != kOutOfMemory || failure.description.rfind(prefix, 0) != 0) {
        return {};
    }
    return failure.description.substr(prefix.size());
}
inline Failure internalError() {
    return {kInternalError, "Internal error"};
}
inline Failure inputPastEndOfFile() {
    return {kInputPastEndOfFile, "Input past end of file"};
}
// A file that could not be created and came without a reason of its own.
inline Failure fileNotCreated() {
    return {kPathFileAccessError, "Path/File access error"};
}
// A name that is a link, a pipe, a device or a socket where a file should be.
inline Failure notARegularFile() {
    return {kPathFileAccessError, "Path/File access error: not a regular file"};
}
inline Failure cancelled() {
    return {kCancelled, "Cancel was selected"};
}

} // namespace failures

} // namespace veldrix
