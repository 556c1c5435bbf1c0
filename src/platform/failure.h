#pragma once
// A failure as the user sees it: a number and a description, never an empty one.

#include <optional>
#include <string>

namespace veldrix {

struct Failure {
    int number = 0;
    std::string description;

    bool operator==(const Failure&) const = default;
};

// Empty when the operation succeeded.
using MaybeFailure = std::optional<Failure>;

// Failures that come from the program's own arithmetic and tables rather than
// from the operating system. The numbers are the classic BASIC run-time ones,
// which users of such tools already know.
namespace failures {
inline Failure overflow() {
    return {6, "Overflow"};
}
inline Failure outOfMemory() {
    return {7, "Out of memory"};
}
inline Failure subscriptOutOfRange() {
    return {9, "Subscript out of range"};
}
inline Failure inputPastEndOfFile() {
    return {62, "Input past end of file"};
}
inline Failure internalError() {
    return {51, "Internal error"};
}
// A name that is a link, a pipe, a device or a socket where a file should be.
inline Failure notARegularFile() {
    return {75, "Path/File access error: not a regular file"};
}
inline Failure cancelled() {
    return {32755, "Cancel was selected"};
}
} // namespace failures

} // namespace veldrix
