/*
 * Turns the answers gathered during a transfer into a list of what was not taken, then into
 * message lines and an exit status. NotTakenOf runs first, once the transfer is over, and its list
 * feeds both NotTakenLines and NotTakenStatus. An empty answer stands for "none came" throughout,
 * and that one convention decides the wording, the grouping and the status.
 */
#include "cli/refusals.h"

#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/transfer_support.h"
#include "transfer/reply_text.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

// A group of more channels than this is named by ranges, without what was sent: the
// report has every line.
constexpr std::size_t kListedAtMost = 10;
// An answer longer than this is shown cut: a garbled one may be of any length.
constexpr std::size_t kAnswerShown = 24;

// The whole answer must equal this; "OK" with anything after it counts as not taken.
constexpr const char* kTaken = "OK";

// Cuts only the text shown: 24 characters pass whole, 25 become the first 24 and "...". Grouping
// still compares the full answers.
std::string Shown(const std::string& answer) {
    if (answer.size() <= kAnswerShown) {
        return answer;
    }
    return answer.substr(0, kAnswerShown) + "...";
}

// What the part is called: "the step of channel 4", "the steps of channels 4, 5".
std::string Subject(NotTaken::Part part, bool one, const std::string& channels) {
    const char* channel = one ? "channel " : "channels ";
    switch (part) {
    case NotTaken::Part::Frequency:
        return channel + channels;
    case NotTaken::Part::Step:
        return std::string(one ? "the step of " : "the steps of ") + channel + channels;
    case NotTaken::Part::Tag:
        return std::string(one ? "the tag of " : "the tags of ") + channel + channels;
    }
    return {};
}

// "the frequency of channel 5", as the unanswered are told.
std::string Unanswered(NotTaken::Part part, bool one, const std::string& channels) {
    // Differs from Subject for frequencies alone: "channel 5 refused" reads well, but a missing
    // answer has to say what it was that went unanswered.
    const char* channel = one ? "channel " : "channels ";
    switch (part) {
    case NotTaken::Part::Frequency:
        return std::string(one ? "the frequency of " : "the frequencies of ") + channel + channels;
    case NotTaken::Part::Step:
    case NotTaken::Part::Tag:
        return Subject(part, one, channels);
    }
    return {};
}

// The group must not be empty, and its items must share part and answer, because the first one
// speaks for them all.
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
    if (first.part == NotTaken::Part::Frequency) {
        sent += " MHz";
    }
    const bool one = group.size() == 1;
    // From 11 channels on, both texts are replaced: channels becomes a count and sent the channel
    // ranges. This has to come after " MHz" is added, or the unit would end up behind the ranges.
    if (many) {
        channels = std::to_string(group.size()) + " channels";
        sent = ChannelRanges(numbers);
    }
    // "40 channels" reads as a subject of its own: no "channels" before it.
    const auto subject = [&](auto name) {
        if (!many) {
            return name(first.part, one, channels);
        }
        // With no channels given, each plural name ends in "channels ", which is cut off: "the
        // steps of channels " becomes "the steps of ", and then "the steps of 40 channels".
        std::string text = name(first.part, false, "");
        text.erase(text.size() - std::string("channels ").size());
        return text + channels;
    };
    if (first.answer.empty()) {
        return "no answer came to " + subject(Unanswered) + ": " + sent;
    }
    return subject(Subject) + " refused (" + Shown(first.answer) + "): " + sent;
}

} // namespace

// The frequency's answer is read from the row's Reply, those of step and tag from the maps in
// outcome. The table must therefore still hold the rows of this same transfer when this is called.
std::vector<NotTaken> NotTakenOf(const ChannelTable& table, const std::vector<int>& channels,
                                 const TransferOutcome& outcome, const TagTexts& tags) {
    std::vector<NotTaken> found;
    // Takes the answer from the map when one is given, else from answer, which must then not be
    // null. A channel absent from the map leaves got empty and so counts as unanswered.
    const auto look = [&](NotTaken::Part part, int channel, std::string sent,
                          const std::map<int, std::string>* answers, const std::string* answer) {
        std::string got;
        if (answers != nullptr) {
            auto it = answers->find(channel);
            if (it != answers->end()) {
                got = it->second;
            }
        } else {
            got = *answer;
        }
        if (got != kTaken) {
            found.push_back({part, channel, std::move(sent), got});
        }
    };
    for (int channel : channels) {
        // Without this, channels never reached before a stop would be reported as unanswered.
        if (std::find(outcome.channels.begin(), outcome.channels.end(), channel) ==
            outcome.channels.end()) {
            continue;
        }
        const ChannelEntry& row = table(channel);
        // The programming line's own answer: up to its CR, when the report has not
        // taken the CR away already.
        std::string reply = row.Reply.substr(0, row.Reply.find('\r'));
        StripControlChars(reply);
        look(NotTaken::Part::Frequency, channel, FourDecimal(row.FreqMHz), nullptr, &reply);
        look(NotTaken::Part::Step, channel, row.StepTag, &outcome.stepAnswers, nullptr);
        // Only a channel that had a tag to send can miss an answer to it.
        if (auto tag = tags.find(channel); tag != tags.end()) {
            look(NotTaken::Part::Tag, channel, "\"" + tag->second + "\"", &outcome.tagAnswers,
                 nullptr);
        }
    }
    // The order of the Part values is the order of the report. The sort must be stable to keep the
    // channels in their given order within each part.
    std::stable_sort(found.begin(), found.end(), [](const NotTaken& a, const NotTaken& b) {
        return static_cast<int>(a.part) < static_cast<int>(b.part);
    });
    return found;
}

std::vector<std::string> NotTakenLines(const std::vector<NotTaken>& notTaken) {
    // Groups by part and answer, in the order each first appears.
    std::vector<std::vector<const NotTaken*>> groups;
    // The groups hold pointers into notTaken, which stays unchanged while they are in use. For
    // example, channels 2 and 3 refused with NG and channel 4 with ERR make two groups and so two
    // lines.
    for (const NotTaken& item : notTaken) {
        auto group = std::find_if(groups.begin(), groups.end(), [&item](const auto& g) {
            return g.front()->part == item.part && g.front()->answer == item.answer;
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

// An empty list leaves kDone. When some answers were refusals and others never came, Combine
// settles which status prevails.
int NotTakenStatus(const std::vector<NotTaken>& notTaken) {
    int status = exit_code::kDone;
    for (const NotTaken& item : notTaken) {
        status = exit_code::Combine(status, item.answer.empty() ? exit_code::kNoScanner
                                                                : exit_code::kNotDone);
    }
    return status;
}

} // namespace veldrix::cli
