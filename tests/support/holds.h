#pragma once
// A test's check that a program's output or a file holds a piece of text.

#include <gtest/gtest.h>
#include <string>

namespace veldrix::testing {

// `text` holds `part` somewhere; says what it held when not.
inline ::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

} // namespace veldrix::testing
