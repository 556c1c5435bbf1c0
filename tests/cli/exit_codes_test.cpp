/*
 * Checks how two exit statuses of one run are reduced to the one the program ends with. Combine
 * picks the winner by a fixed precedence, and Rank gives a status its place in that table. The
 * first test states the precedence pair by pair, and the second checks the table against both
 * functions.
 */
#include "cli/exit_codes.h"

#include <gtest/gtest.h>
#include <vector>

namespace veldrix::cli::exit_code {
namespace {

TEST(ExitCodes, WhichStatusWinsWhenSeveralApply) {
    struct Case {
        const char* name;
        int first;
        int second;
        int wins;
    };
    // Signal statuses are 128 plus the signal's number: 130 is SIGINT, 143 SIGTERM, 129 SIGHUP.
    const std::vector<Case> cases = {
        {"Ctrl-C over a scanner gone", kNoScanner, 130, 130},
        {"SIGTERM over a file error", 143, kFileError, 143},
        {"SIGHUP over done", kDone, 129, 129},
        {"of two signals the first", 130, 143, 130},
        {"a signal over wrong arguments", kUsage, 130, 130},
        {"the scanner over a file", kFileError, kNoScanner, kNoScanner},
        {"the scanner over the verify", kVerifyFailed, kNoScanner, kNoScanner},
        {"a file over the verify", kVerifyFailed, kFileError, kFileError},
        {"a file over a refusal", kNotDone, kFileError, kFileError},
        {"the verify over a refusal", kNotDone, kVerifyFailed, kVerifyFailed},
        {"a refusal over done", kDone, kNotDone, kNotDone},
        {"a refused frequency and a tag never answered: the scanner", kNotDone, kNoScanner,
         kNoScanner},
        {"a refused frequency found again by the verify", kNotDone, kVerifyFailed, kVerifyFailed},
        {"a refused step and Ctrl-C later in the run", kNotDone, 130, 130},
        {"a refused channel and results that did not all go out", kNotDone, kFileError, kFileError},
        {"done and done", kDone, kDone, kDone},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Combine(row.first, row.second), row.wins);
        // Order matters for two signals only: Combine(130, 143) is 130, but swapped it is 143. All
        // other pairs must give the same winner both ways.
        if (row.first < kSignalBase || row.second < kSignalBase) {
            EXPECT_EQ(Combine(row.second, row.first), row.wins) << "whichever comes first";
        }
    }
}

TEST(ExitCodes, EveryStatusHasItsRowAndDoneChangesNothing) {
    for (std::size_t i = 0; i < kPrecedence.size(); ++i) {
        // A status listed twice would fail here, since its rank cannot equal two places.
        EXPECT_EQ(Rank(kPrecedence[i]), i) << "status " << kPrecedence[i];
        EXPECT_EQ(Combine(kPrecedence[i], kDone), kPrecedence[i]);
        EXPECT_EQ(Combine(kDone, kPrecedence[i]), kPrecedence[i]);
    }
    // This fails at compile time if Combine stops being constexpr.
    static_assert(Combine(kVerifyFailed, kNoScanner) == kNoScanner, "usable where constant");
}

} // namespace
} // namespace veldrix::cli::exit_code
