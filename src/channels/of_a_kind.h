#pragma once
// A few of each kind, and how many more: a file of a million bad rows is said in a
// few lines, and read in a small space.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// How many of one kind are kept (and said) one by one.
inline constexpr std::size_t kShownOfAKind = 50;

// The kind a reason is of: its text with every number and every quoted part left
// out, so that "Location 7 is also on line 2" and "Location 9 is also on line 3"
// are one kind.
std::string ReasonKind(std::string_view reason);

// Those of a kind beyond the ones kept.
struct MoreOfAKind {
    std::uint64_t count = 0; // not kept
    int line = 0;            // the first of them
    std::string reason;      // its reason
};

class OfAKind {
public:
    // Counts one of `reason`'s kind at `line`; true while fewer than kShownOfAKind of
    // that kind were kept, so that it is kept too. Past kMostKinds different kinds,
    // every new one counts as one kind.
    bool keep(int line, std::string_view reason);
    // Every one counted.
    std::uint64_t count() const { return count_; }
    // The kinds with more than were kept, in the order they first came.
    std::vector<MoreOfAKind> more() const;

    static constexpr std::size_t kMostKinds = 100;

private:
    struct Kind {
        std::size_t order = 0;
        std::size_t kept = 0;
        MoreOfAKind more;
    };
    std::map<std::string, Kind> kinds_;
    std::uint64_t count_ = 0;
};

// "vhf.txt: and 1150 more rows like it, from line 52: Location 1 is also on line 2",
// for those of a kind beyond the ones said.
std::string MoreOfAKindText(const std::string& name, const MoreOfAKind& more);

} // namespace veldrix
