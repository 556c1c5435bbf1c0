#include "cli/list_input.h"

#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "transfer/transfer_steps.h"

namespace veldrix::cli {

namespace {

// The list's name in messages.
std::string ListName(const std::string& path) {
    return path == kStdio ? std::string("standard input") : path;
}

} // namespace

ListInput ReadListInput(Files& files, const std::string& path, std::optional<ListFormat> forced) {
    ListInput input;
    input.found = files.exists(path);
    if (input.found.exists && !input.found.failure)
        input.contents = files.readAll(path);
    input.format = forced ? *forced : RecogniseListFormat(input.contents.bytes);
    return input;
}

ExistsResult ReadListFiles::exists(const std::string& path) {
    return path == path_ ? input_.found : files_.exists(path);
}

FileContents ReadListFiles::readAll(const std::string& path) {
    return path == path_ ? input_.contents : files_.readAll(path);
}

std::optional<std::vector<ListedChannel>> LoadCsvList(std::ostream& err, const Invocation& in,
                                                      const ListInput& input, int& status) {
    const std::string name = ListName(in.input);
    status = exit_code::kFileError;
    if (input.found.failure || !input.found.exists) {
        Say(err, input.found.failure ? ErrorText(*input.found.failure) : "File not found");
        return std::nullopt;
    }
    if (input.contents.failure) {
        Say(err, ErrorText(*input.contents.failure));
        return std::nullopt;
    }
    if (in.order != ListOrder::Saved) {
        Say(err, name + ": --sorted and --file-order are for a TXT list; each row of a CSV list "
                        "names its own channel");
        status = exit_code::kUsage;
        return std::nullopt;
    }
    const ChannelList list = ReadChannelList(input.contents.bytes, input.format,
                                             in.fitNames ? NameRule::Fit : NameRule::Refuse);
    if (list.refused()) {
        for (const RowProblem& problem : list.problems)
            Say(err, name + " " + RowProblemText(problem));
        Say(err, name + " is refused (" + std::to_string(list.problems.size()) +
                     (list.problems.size() == 1 ? " bad row" : " bad rows") +
                     "): nothing was sent" +
                     (list.nameProblems ? "; --fit-names makes the names fit" : ""));
        return std::nullopt;
    }
    for (const NameChange& change : list.nameChanges) {
        Say(err, name + " line " + std::to_string(change.line) + ": CH" +
                     ChannelField(change.channel) + " name \"" + change.from + "\" becomes \"" +
                     change.to + "\"");
    }
    if (list.channels.empty()) {
        Say(err, "No frequencies or invalid values");
        return std::nullopt;
    }
    return list.channels;
}

} // namespace veldrix::cli
