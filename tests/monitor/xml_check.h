/*
 * Checks a text by recursive descent in one pass, without building a tree. Both public functions
 * make a short-lived checker and run `document`, which hands the root to `element`; that calls
 * itself for children and uses `chars` for text and attribute values. All steps share the position
 * `at_` and move it past what they accept. A step that can fail returns an empty string on success
 * or a message with the position, and callers pass the first message straight up, so checking
 * stops there.
 */
#pragma once
// Whether a text is well-formed XML, as a browser's parser needs it: one root
// element, every tag closed in order, attributes quoted and named once, only the
// predefined entities and character references, no character XML forbids. Enough
// for the files the program writes; no DTD is taken.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::testing {

class XmlCheck {
public:
    // Empty when well-formed, else what is wrong and where.
    static std::string Problem(std::string_view text) {
        XmlCheck check(text);
        return check.document();
    }
    // The names of the elements, in document order.
    static std::vector<std::string> Elements(std::string_view text) {
        XmlCheck check(text);
        // The result is dropped on purpose: for a text with a problem, the list holds the names
        // met up to that point, including the element in which the problem lies.
        check.document();
        return check.elements_;
    }

private:
    explicit XmlCheck(std::string_view text) : text_(text) {}

    // The position is the zero-based byte where scanning stands, which may lie just past the
    // culprit: in <a b="1" b="2"/> the second b is at byte 9, but the message says byte 10 because
    // the name has been read.
    std::string fail(const std::string& what) const {
        return what + " at byte " + std::to_string(at_);
    }
    // Near the end `substr` gives a shorter piece, which then compares unequal, so callers need no
    // length check. It would throw if `at_` were beyond the end, so steps must not move it further
    // than the text's size.
    bool starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    void blanks() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
    }
    static bool NameChar(char c, bool first) {
        // Bytes from 0x80 up count as letters, so a multi-byte UTF-8 letter in a name is taken one
        // byte at a time. Digits, '-' and '.' are accepted only after the first character.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                            c == ':' || static_cast<unsigned char>(c) >= 0x80;
        return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
    }
    // Returns an empty string and leaves the position alone when no name starts here; callers turn
    // that into their own message.
    std::string name() {
        const std::size_t from = at_;
        while (at_ < text_.size() && NameChar(text_[at_], at_ == from)) {
            ++at_;
        }
        return std::string(text_.substr(from, at_ - from));
    }
    // Character data up to `end`: only allowed characters, & only as a reference.
    std::string chars(char end) {
        // Stops both at `end` and when the text runs out, with the same empty result. The caller
        // has to look at `at_` to tell the two apart.
        while (at_ < text_.size() && text_[at_] != end) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            // Reached only for attribute values: when reading text, `end` is '<' itself and the
            // loop has already stopped.
            if (c == '<') {
                return fail("'<' in text or a value");
            }
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                return fail("a control character");
            }
            if (c >= 0x80) {
                std::string problem = utf8();
                if (!problem.empty()) {
                    return problem;
                }
                // `utf8` has moved past the whole character, so the step at the bottom of the loop
                // must be skipped; the same holds for `reference` below.
                continue;
            }
            if (c == '&') {
                std::string problem = reference();
                if (!problem.empty()) {
                    return problem;
                }
                continue;
            }
            ++at_;
        }
        return {};
    }
    std::string utf8() {
        const auto lead = static_cast<unsigned char>(text_[at_]);
        // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3. Bytes from 0x80 to 0xC1 get
        // 0 and fail, being continuation bytes or leads of overlong forms.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        // Checking the length against the text first keeps the loop below from reading past the
        // end.
        if (length == 0 || at_ + length > text_.size()) {
            return fail("a byte that is not UTF-8");
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text_[at_ + i]) & 0xC0) != 0x80) {
                return fail("a byte that is not UTF-8");
            }
        }
        at_ += length;
        return {};
    }
    std::string reference() {
        const std::size_t semicolon = text_.find(';', at_);
        if (semicolon == std::string_view::npos) {
            return fail("'&' without ';'");
        }
        const std::string_view ref = text_.substr(at_ + 1, semicolon - at_ - 1);
        static const std::set<std::string_view> kNamed = {"amp", "lt", "gt", "quot", "apos"};
        // More than one character is required so that ref[1] exists. For &#x41; the digits are
        // "41" and are tested as hexadecimal; for &#x; they are empty, so it falls through to the
        // named entities and fails there.
        bool numeric = ref.size() > 1 && ref[0] == '#';
        if (numeric) {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            numeric = !digits.empty() &&
                      digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                          std::string_view::npos;
        }
        if (!numeric && kNamed.count(ref) == 0) {
            return fail("an unknown entity &" + std::string(ref) + ";");
        }
        // Moved only on success, so a failure is reported at the '&'.
        at_ = semicolon + 1;
        return {};
    }
    std::string element() {
        // The caller has already seen the '<' here. Nested elements come back through this method,
        // so the call depth equals the nesting depth.
        ++at_; // '<'
        const std::string tag = name();
        if (tag.empty()) {
            return fail("an element without a name");
        }
        // Added on opening, before any child is read, which is what gives document order.
        elements_.push_back(tag);
        std::set<std::string> attributes;
        for (;;) {
            const std::size_t before = at_;
            blanks();
            if (starts("/>")) {
                at_ += 2;
                return {};
            }
            if (starts(">")) {
                ++at_;
                break;
            }
            // Tested after both tag endings, since those need no blank before them. It catches an
            // attribute that touches the value before it, as in <a b="1"c="2">.
            if (at_ == before) {
                return fail("no blank before an attribute");
            }
            const std::string attribute = name();
            if (attribute.empty()) {
                return fail("a broken attribute");
            }
            if (!attributes.insert(attribute).second) {
                return fail("attribute " + attribute + " twice");
            }
            blanks();
            if (!starts("=")) {
                return fail("attribute " + attribute + " without '='");
            }
            ++at_;
            blanks();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
                return fail("attribute " + attribute + " not quoted");
            }
            // The opening quote decides which character ends the value, so the other kind may
            // stand inside it.
            const char quote = text_[at_++];
            std::string problem = chars(quote);
            if (!problem.empty()) {
                return problem;
            }
            if (at_ >= text_.size()) {
                return fail("a value left open");
            }
            ++at_;
        }
        for (;;) {
            std::string problem = chars('<');
            if (!problem.empty()) {
                return problem;
            }
            if (at_ >= text_.size()) {
                return fail("<" + tag + "> not closed");
            }
            // Closing tags and comments are tried before `element`, which would take their '<' and
            // then find no name.
            if (starts("</")) {
                at_ += 2;
                const std::string closing = name();
                blanks();
                // For <a><b></a> the innermost open element is b, so the message is "</a> closes
                // <b>". Blanks before the '>' are accepted.
                if (closing != tag || !starts(">")) {
                    return fail("</" + closing + "> closes <" + tag + ">");
                }
                ++at_;
                return {};
            }
            if (starts("<!--")) {
                const std::size_t end = text_.find("-->", at_);
                if (end == std::string_view::npos) {
                    return fail("a comment left open");
                }
                at_ = end + 3;
                continue;
            }
            problem = element();
            if (!problem.empty()) {
                return problem;
            }
        }
    }
    std::string document() {
        // Tried before blanks are skipped, so a declaration counts only at the very first byte.
        if (starts("<?xml")) {
            const std::size_t end = text_.find("?>", at_);
            if (end == std::string_view::npos) {
                return fail("the declaration left open");
            }
            at_ = end + 2;
        }
        blanks();
        if (!starts("<")) {
            return fail("no root element");
        }
        std::string problem = element();
        if (!problem.empty()) {
            return problem;
        }
        blanks();
        if (at_ != text_.size()) {
            return fail("something after the root element");
        }
        return {};
    }

    // Only a view: the caller's text must live through the call. The collected names are copies
    // and outlive it.
    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<std::string> elements_;
};

} // namespace veldrix::testing
