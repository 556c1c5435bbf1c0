#pragma once

namespace veldrix {

// How the probe and the transfers give the scanner time to answer.
enum class Pacing {
    // A fixed pause after each group of lines, then one yield.
    FixedPauses,
    // Wait, yielding, until every answer the lines just sent will bring has
    // arrived, or a deadline passes.
    AwaitAnswers,
};

} // namespace veldrix
