// check: a list as write would program it, and every line it does not use, with no
// scanner at all.
#include "channels/text_forms.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/list_loading.h"
#include "cli/messages.h"

#include <memory>

namespace veldrix::cli {

namespace {

// "CH001 146.5250 5K line 1", with the tag where the list gives one, and what it
// gives besides the defaults: "CH007 154.4300 5K \"FIRE\" NFM lockout delay +2 line 7".
std::string ChannelLine(const ListedChannel& channel) {
    std::string line = ListLine(channel.channel, channel.mhz) + " " + channel.stepTag;
    if (channel.name) {
        line += " \"" + *channel.name + "\"";
    }
    if (channel.mode && *channel.mode != ChannelMode::Auto) {
        line += std::string(" ") + ModeText(*channel.mode);
    }
    if (channel.lockout.value_or(false)) {
        line += " lockout";
    }
    if (channel.delay.value_or(false)) {
        line += std::string(" delay ") + DelayText({true, channel.delayTime});
    }
    if (channel.attenuator.value_or(false)) {
        line += " attenuator";
    }
    return line + " line " + std::to_string(channel.line);
}

} // namespace

int RunCheck(Environment& env, const Invocation& in) {
    const auto state = std::make_unique<RunState>(); // the table is large for a stack
    const LoadedList list = LoadListFile(env.files, in, *state);
    for (const std::string& remark : list.remarks) {
        Say(env.err, remark);
    }
    if (!list.refused()) {
        for (const ListedChannel& channel : list.channels) {
            env.out << ChannelLine(channel) << "\n";
        }
    }
    for (const std::string& line : list.unused) {
        env.out << line << "\n";
    }
    env.out.flush();
    if (list.refused()) {
        for (const std::string& why : list.refusal) {
            Say(env.err, why);
        }
        return list.status;
    }
    Say(env.err, "write " + WhatChanges(list, false));
    return list.unusedLines > 0 ? exit_code::kNotDone : exit_code::kDone;
}

} // namespace veldrix::cli
