#pragma once
// Which answer belongs to which line sent: the one place that knows.
//
// The scanner answers every line that has something in it with one answer ended
// by CR, in the order the lines were sent. So the ledger counts lines and CRs and
// never reads an answer:
// - A line written owes one answer ("AC" + CR LF + CR LF owes one: the empty
//   line brings none). A line that could not be written owes nothing.
// - Every CR received pays the oldest answer owed. A CR when nothing is owed pays
//   nothing in advance: it answers a line already given up, or nothing we sent.
// - A fresh line (a new connection) owes nothing and has no silence behind it.
//
// The transfers send their lines in groups and pause after each one. They take a
// mark just before writing a group, and after its pause `settle` says what the
// pause means and what it changes:
//   Silent        not a single character came.
//                 The silence grows by the group's answers.
//   Complete      something came and nothing is owed any more.
//                 No silence.
//   EarlierLost   as many answers came as the group brings, yet some are still
//                 owed: answers to lines before it were lost on the way. Nothing
//                 is owed any more (waiting for them would cost every later group
//                 its whole deadline). No silence.
//   Incomplete    something came, not all: the answers missing are the latest
//                 lines'. The silence is what is owed.
//   NotAnswering  the silence has reached scanner::kSilentCommandsLimit lines: the scanner
//                 has stopped answering. Nothing is owed any more and the silence
//                 starts again from none.
// The silence counts the latest lines of a transfer that got no answer; only
// `settle` changes it, and every transfer starts with none (`startTransfer`):
// what panel commands got meanwhile is not judged.
// Of the answers that came since a mark, the first ones belong to lines sent
// before it (the scanner answers in turn): `earlierAnswers` says how many, and a
// channel's text leaves them out.

#include <cstdint>
#include <string_view>

namespace veldrix {

class AnswerLedger {
public:
    struct Mark {
        std::uint64_t owed = 0;  // answers owed to the lines sent before it
        std::uint64_t came = 0;  // CRs received before it
        std::uint64_t chars = 0; // characters received before it
    };

    enum class Pause { Complete, EarlierLost, Incomplete, Silent, NotAnswering };

    // `text` went out; its lines owe their answers.
    void sent(std::string_view text);
    // `text` came in.
    void received(std::string_view text);
    // A fresh line: nothing owed, no silence.
    void reset();
    // A transfer begins: no silence behind it (what is owed stays owed).
    void startTransfer() { silence_ = 0; }

    std::uint64_t owed() const { return owed_; }
    std::uint64_t silence() const { return silence_; }
    Mark mark() const { return {owed_, came_, chars_}; }
    std::uint64_t cameSince(const Mark& mark) const { return came_ - mark.came; }
    bool anythingSince(const Mark& mark) const { return chars_ != mark.chars; }

    // Of the answers received since `mark`, how many belong to lines sent before
    // it, when the group sent after it brings `own` answers: those that came
    // beyond the group's own, as far as earlier lines still owed them.
    std::uint64_t earlierAnswers(const Mark& mark, std::uint64_t own) const;

    // Judges the pause after the group written just after `mark`, which brings
    // `answers` answers (0 when it could not be written), and applies the rules above.
    Pause settle(const Mark& mark, std::uint64_t answers);

private:
    std::uint64_t owed_ = 0;
    std::uint64_t came_ = 0;
    std::uint64_t chars_ = 0;
    std::uint64_t silence_ = 0; // the latest lines of the transfer that got no answer
};

} // namespace veldrix
