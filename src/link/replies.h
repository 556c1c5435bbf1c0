#pragma once
// The only two answers the program interprets.

#include <string_view>

namespace veldrix::replies {

// The probe found the scanner: "VR" anywhere, case-sensitive.
bool ProbeAnswered(std::string_view console);

// A channel's frequency in MHz from the console text after "MA": the up to 8
// characters after the first "F" (the first 8 of the text when there is none),
// read as a leading number, divided by 10000.
double ReadBackFrequency(std::string_view console);

} // namespace veldrix::replies
