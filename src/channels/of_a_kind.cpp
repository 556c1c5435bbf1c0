/*
 * Groups similar reasons so that a long run of bad rows takes little space. keep reduces each
 * reason to a pattern, lets the first 50 of that pattern through, and beyond them stores only a
 * count with the first line and reason. more then hands out those leftovers, and MoreOfAKindText
 * words each one.
 */
#include "channels/of_a_kind.h"

#include <algorithm>

namespace veldrix {

std::string ReasonKind(std::string_view reason) {
    std::string kind;
    for (std::size_t i = 0; i < reason.size(); ++i) {
        const char c = reason[i];
        if (c >= '0' && c <= '9') {
            // A run of digits becomes a single "#", so 7 and 1150 give the same kind.
            if (kind.empty() || kind.back() != '#') {
                kind += '#';
            }
            continue;
        }
        if (c == '"') {
            const std::size_t close = reason.find('"', i + 1);
            kind += "\"\"";
            // Without a closing quote the rest of the reason is dropped from the kind.
            if (close == std::string_view::npos) {
                break;
            }
            i = close;
            continue;
        }
        kind += c;
    }
    return kind;
}

bool OfAKind::keep(int line, std::string_view reason) {
    ++count_;
    std::string key = ReasonKind(reason);
    // Kinds already known keep their own counts at the limit; new ones share one extra entry, so
    // the map stops at 101.
    if (kinds_.size() >= kMostKinds && kinds_.find(key) == kinds_.end()) {
        key = "\x01 other"; // no reason's kind looks like this
    }
    auto [it, fresh] = kinds_.try_emplace(std::move(key));
    Kind& kind = it->second;
    if (fresh) {
        // Entries are never removed, so the size after inserting numbers the kinds by arrival,
        // which the map's key order would lose.
        kind.order = kinds_.size();
    }
    if (kind.kept < kShownOfAKind) {
        ++kind.kept;
        return true;
    }
    if (kind.more.count++ == 0) {
        kind.more.line = line;
        kind.more.reason = std::string(reason);
    }
    return false;
}

std::vector<MoreOfAKind> OfAKind::more() const {
    std::vector<std::pair<std::size_t, MoreOfAKind>> ordered;
    for (const auto& [key, kind] : kinds_) {
        if (kind.more.count > 0) {
            ordered.emplace_back(kind.order, kind.more);
        }
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MoreOfAKind> more;
    for (auto& [order, kind] : ordered) {
        more.push_back(std::move(kind));
    }
    return more;
}

std::string MoreOfAKindText(const std::string& name, const MoreOfAKind& more) {
    const std::string where = more.line > 0 ? "line " + std::to_string(more.line) : "the file";
    return name + ": and " + std::to_string(more.count) +
           (more.count == 1 ? " more row like it, " : " more rows like it, from ") + where + ": " +
           more.reason;
}

} // namespace veldrix
