#include "cli/refusals.h"

#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/transfer_support.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

// A group of more channels than this is named by ranges, without what was sent: the
// report has every line.
constexpr std::size_t kListedAtMost = 10;
// An answer longer than this is shown cut: a garbled one may be of any length.
constexpr std::size_t kAnswerShown = 24;

// Cuts only the text shown: 24 characters pass whole, 25 become the first 24 and "...". Grouping
// still compares the full answers.
std::string Shown(const std::string& answer) {
    if (answer.size() <= kAnswerShown) {
        return answer;
    }
    return answer.substr(0, kAnswerShown) + "...";
}

// What a part is called, one and many: "step" and "steps".
std::pair<const char*, const char*> PartWords(PlanStep step) {
    switch (step) {
    case PlanStep::Select:
        return {"selection", "selections"};
    case PlanStep::Step:
        return {"step", "steps"};
    case PlanStep::Tag:
        return {"tag", "tags"};
    case PlanStep::Frequency:
        return {"frequency", "frequencies"};
    case PlanStep::Mode:
        return {"mode", "modes"};
    case PlanStep::Lockout:
        return {"lockout", "lockouts"};
    case PlanStep::Delay:
        return {"delay", "delays"};
    case PlanStep::Attenuator:
        return {"attenuator", "attenuators"};
    }
    return {"", ""};
}

// "the step of channel 4", "the steps of channels 4, 5"; a frequency refused is the
// channel's own refusal: "channels 2, 3".
std::string Subject(PlanStep step, bool one, const std::string& channels, bool answered) {
    const std::string channel = (one ? "channel " : "channels ") + channels;
    if (step == PlanStep::Frequency && answered) {
        return channel;
    }
    const auto [single, plural] = PartWords(step);
    return std::string("the ") + (one ? single : plural) + " of " + channel;
}

std::string Line(const std::vector<const NotTaken*>& group) {
    const NotTaken& first = *group.front();
    const bool many = group.size() > kListedAtMost;
    std::string channels;
    std::string sent;
    std::vector<int> numbers;
    for (const NotTaken* item : group) {
        numbers.push_back(item->channel);
        channels += (channels.empty() ? "" : ", ") + std::to_string(item->channel);
        sent += (sent.empty() ? "" : ", ") + item->sent;
    }
    if (first.step == PlanStep::Frequency) {
        sent += " MHz";
    }
    const bool one = group.size() == 1;
    const bool answered = !first.answer.empty();
    std::string subject;
    if (many) {
        // "40 channels" reads as a subject of its own.
        subject = Subject(first.step, false, "", answered);
        subject.erase(subject.size() - std::string("channels ").size());
        subject += std::to_string(group.size()) + " channels";
        sent = ChannelRanges(numbers);
    } else {
        subject = Subject(first.step, one, channels, answered);
    }
    if (first.unsent) {
        return subject + " not sent: " + (one ? "its" : "their") +
               " selection was not taken: " + sent;
    }
    if (!answered) {
        return "no answer came to " + subject + ": " + sent;
    }
    return subject + " refused (" + Shown(first.answer) + "): " + sent;
}

} // namespace

std::vector<std::string> NotTakenLines(const std::vector<NotTaken>& notTaken) {
    // Groups by part and answer, in the order each first appears.
    std::vector<std::vector<const NotTaken*>> groups;
    for (const NotTaken& item : notTaken) {
        auto group = std::find_if(groups.begin(), groups.end(), [&item](const auto& g) {
            return g.front()->step == item.step && g.front()->answer == item.answer &&
                   g.front()->unsent == item.unsent;
        });
        if (group == groups.end()) {
            groups.push_back({&item});
        } else {
            group->push_back(&item);
        }
    }
    std::vector<std::string> lines;
    for (const auto& group : groups) {
        lines.push_back(Line(group));
    }
    return lines;
}

int NotTakenStatus(const std::vector<NotTaken>& notTaken) {
    int status = exit_code::kDone;
    for (const NotTaken& item : notTaken) {
        const bool unanswered = !item.unsent && item.answer.empty();
        status =
            exit_code::Combine(status, unanswered ? exit_code::kNoScanner : exit_code::kNotDone);
    }
    return status;
}

} // namespace veldrix::cli
