/*
 * Judges an upload after the fact by setting each planned line beside the answer recorded for it,
 * and lists those the scanner did not take, grouped by part.
 */
#include "memory/refusals.h"

#include <algorithm>

namespace veldrix {

std::vector<NotTaken> NotTakenOf(const std::vector<ChannelPlan>& plans,
                                 const TransferOutcome& outcome) {
    std::vector<NotTaken> found;
    for (const ChannelPlan& plan : plans) {
        const auto it = outcome.lineAnswers.find(plan.channel);
        // A channel is judged only when it has recorded answers and is also among the channels the
        // outcome lists.
        if (it == outcome.lineAnswers.end() ||
            std::find(outcome.channels.begin(), outcome.channels.end(), plan.channel) ==
                outcome.channels.end()) {
            continue;
        }
        const std::vector<SentLine>& answers = it->second;
        // Lines and answers pair up by position; where fewer answers were recorded, the lines
        // beyond them are not judged.
        for (std::size_t n = 0; n < plan.lines.size() && n < answers.size(); ++n) {
            const PlannedLine& line = plan.lines[n];
            if (!answers[n].sent) {
                // An unsent line that needs no selection is passed over without an entry.
                if (line.needsSelection) {
                    found.push_back({line.step, plan.channel, line.shown, "", true});
                }
                continue;
            }
            const AnswerFate fate = JudgeAnswer(line, plan.channel, answers[n].answer);
            if (fate != AnswerFate::Taken) {
                found.push_back(
                    {line.step, plan.channel, line.shown, answers[n].answer.value_or(""), false});
            }
        }
    }
    // By part in the order a plan sends them, a frequency first as the old report had it.
    const auto rank = [](PlanStep step) {
        return step == PlanStep::Frequency ? -1 : static_cast<int>(step);
    };
    // Stable, so the order of the plans holds within a part: the frequencies of 3 and 8 come
    // before the tags of 3 and 8.
    std::stable_sort(found.begin(), found.end(), [&](const NotTaken& a, const NotTaken& b) {
        return rank(a.step) < rank(b.step);
    });
    return found;
}

} // namespace veldrix
