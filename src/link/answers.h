#pragma once
// The answers in a text the scanner sent: each ends at its CR, and is handed out with
// it. Whatever follows the last CR is not an answer yet (it may still be coming).
// Every function here is pure and looks at nothing but the text it is given.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace veldrix::replies {

// How many CR-ended answers `text` holds.
std::size_t CountAnswers(std::string_view text);

// Every CR-ended answer of `text`, in order, each with its CR.
std::vector<std::string_view> Answers(std::string_view text);

// Answer `n` (from 0) with its CR; nullopt when `text` holds fewer than n + 1.
std::optional<std::string_view> NthAnswer(std::string_view text, std::size_t n);

// `text` after its first `n` answers; when it holds fewer, what follows its last CR
// (all of it when it holds none).
std::string_view DropAnswers(std::string_view text, std::uint64_t n);

// The first answer, with its CR, for which `is` holds (it is given the answer with its
// CR too); nullopt when none does.
std::optional<std::string_view> FindAnswer(std::string_view text,
                                           const std::function<bool(std::string_view)>& is);

// An answer without the CR that ends it.
std::string_view WithoutCr(std::string_view answer);

} // namespace veldrix::replies
