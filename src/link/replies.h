#pragma once
// The only two answers the program interprets.

#include <cstdint>
#include <string_view>

namespace veldrix::replies {

// The probe found the scanner: "VR" anywhere, case-sensitive.
bool ProbeAnswered(std::string_view console);
// ... and the CR that ends that answer has come too.
bool ProbeAnswerComplete(std::string_view console);

// A channel's frequency in MHz from the console text after "MA": the up to 8
// characters after the first "F" (the first 8 of the text when there is none),
// read as a leading number, divided by 10000.
double ReadBackFrequency(std::string_view console);

// How many CR-ended answers the scanner owes for `sent`: one for every CR-ended
// line with something in it. The empty line after "AC" brings none, and a LF
// left over from the line before is not content.
std::uint64_t AnswersOwed(std::string_view sent);

} // namespace veldrix::replies
