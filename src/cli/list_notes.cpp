/*
 * Groups a list's notes by kind and words each group as one message: the list's name, a counted
 * opening sentence, then the rows concerned. NoteLines goes through all the notes once per kind,
 * so the messages follow the order of kKinds while the rows within one keep the order of the
 * notes. Opening and Row each choose their words by kind.
 */
#include "cli/list_notes.h"

#include <array>

namespace veldrix::cli {

namespace {

// Rows named in one message; the rest are counted.
constexpr std::size_t kNamedRows = 10;

// Only the kinds in this table are reported: a new one needs an entry here as well as a case in
// Row and in Opening.
constexpr std::array<ListNote::Kind, 3> kKinds = {
    ListNote::Kind::MovedOnGrid, ListNote::Kind::UpperCased, ListNote::Kind::ToneNotTaken};

std::string Row(const ListNote& note) {
    const std::string line = "line " + std::to_string(note.line);
    switch (note.kind) {
    case ListNote::Kind::UpperCased:
        return "\"" + note.from + "\" (" + line + ")";
    case ListNote::Kind::ToneNotTaken:
        return line + " (" + note.from + ")";
    case ListNote::Kind::MovedOnGrid:
        return note.from + " to " + note.to + " MHz (" + line + ")";
    }
    return line;
}

std::string Opening(ListNote::Kind kind, std::size_t count) {
    const bool one = count == 1;
    const std::string n = std::to_string(count);
    switch (kind) {
    case ListNote::Kind::UpperCased:
        return n + (one ? " name is" : " names are") +
               " programmed in upper case, as the scanner's display shows " + (one ? "it" : "them");
    case ListNote::Kind::MovedOnGrid:
        return n + (one ? " frequency is" : " frequencies are") +
               " moved onto the scanner's grid by more than 0.5 kHz";
    case ListNote::Kind::ToneNotTaken:
        return "the tone of " + n + (one ? " row" : " rows") +
               " is one the scanner has no code for; " +
               (one ? "its channel is" : "their channels are") + " programmed without it";
    }
    return {};
}

} // namespace

std::vector<std::string> NoteLines(const std::string& name, const std::vector<ListNote>& notes) {
    std::vector<std::string> lines;
    for (ListNote::Kind kind : kKinds) {
        // Gathered whole before any text is made, since the opening states the count. The pointers
        // stay valid because `notes` is not changed during the call.
        std::vector<const ListNote*> of;
        for (const ListNote& note : notes) {
            if (note.kind == kind) {
                of.push_back(&note);
            }
        }
        if (of.empty()) {
            continue;
        }
        std::string text = name + ": " + Opening(kind, of.size()) + ": ";
        for (std::size_t i = 0; i < of.size() && i < kNamedRows; ++i) {
            text += (i == 0 ? "" : ", ") + Row(*of[i]);
        }
        // With 12 notes of a kind, ten rows are named and " and 2 more" follows; with exactly ten,
        // nothing is added.
        if (of.size() > kNamedRows) {
            text += " and " + std::to_string(of.size() - kNamedRows) + " more";
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

} // namespace veldrix::cli
