#include "link/answer_wait.h"

namespace veldrix {

namespace {

bool Stopped(const AnswerWait& wait) {
    return wait.stop && wait.stop();
}

bool Complete(const AnswerWait& wait, const CommandChannel& channel) {
    return wait.complete ? wait.complete() : channel.answersOwed() == 0;
}

} // namespace

AnswerWaitResult WaitForAnswers(Pacer& pacer, CommandChannel& channel, const AnswerWait& wait) {
    const std::uint64_t answersBefore = channel.answersReceived();
    const std::uint64_t charsBefore = channel.charsReceived();
    AnswerWaitResult result;
    auto finish = [&] {
        result.answers = channel.answersReceived() - answersBefore;
        result.anything = channel.charsReceived() != charsBefore;
        return result;
    };

    if (wait.pacing == Pacing::FixedPauses) {
        pacer.sleepMs(wait.fixedPauseMs);
        pacer.yieldOnce();
        result.stopped = Stopped(wait);
        result.complete = !result.stopped && Complete(wait, channel);
        return finish();
    }

    const std::int64_t start = pacer.nowMs();
    for (;;) {
        if (Complete(wait, channel)) {
            result.complete = true;
            return finish();
        }
        if (pacer.nowMs() - start >= kAnswerDeadlineMs || !channel.port().isOpen())
            return finish();
        pacer.sleepMs(1);
        pacer.yieldOnce();
        if (Stopped(wait)) {
            result.stopped = true;
            return finish();
        }
    }
}

} // namespace veldrix
