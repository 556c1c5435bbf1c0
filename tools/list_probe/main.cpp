// veldrix-list-probe: loads one list as the window does and prints what the user
// would see, so that tests and the benchmark can watch a hostile list's load from
// outside (its time, its memory, its result under a limit).
#include "channels/console.h"
#include "channels/list_view.h"
#include "channels/loader.h"
#include "channels/run_state.h"
#include "generated_list.h"
#include "platform/std/std_files.h"
// --window only: the real window's start-up.
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_settings_store.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace veldrix;

const char* kUsage =
    "usage: veldrix-list-probe [--window] [--sorted] SOURCE\n"
    "Loads SOURCE as the window loads a list and prints the channel count, the number of\n"
    "list entries, the first and last entry and the console's text.\n"
    "  SOURCE       a list file, or gen:SHAPE:BYTES for a list made up as it is read\n"
    "  --window     through the window's start-up, SOURCE being the stored list file\n"
    "  --sorted     with Sorted ticked\n";

// Filled by both ways of loading, so that their output can be compared line by line.
struct Outcome {
    int count = 0;
    std::vector<std::string> entries;
    std::string console;
};

// CR and LF shown as \r and \n, cut after 200 bytes.
std::string Visible(const std::string& text) {
    std::string out;
    // The cut counts bytes before they are escaped, so 200 line ends print as 400 characters.
    for (char c : text.substr(0, 200)) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

void Print(const Outcome& outcome) {
    // An empty list still gets its "first" and "last" labels, with nothing after them, since front
    // and back may not be called on an empty vector.
    std::cout << "count " << outcome.count << "\n"
              << "entries " << outcome.entries.size() << "\n"
              << "first " << (outcome.entries.empty() ? "" : outcome.entries.front()) << "\n"
              << "last " << (outcome.entries.empty() ? "" : outcome.entries.back()) << "\n"
              << "console " << Visible(outcome.console) << std::endl;
}

// Runs the loader without Qt, on a buffer for the console and a list in memory. The loader's own
// result is dropped, as the report is made from what it left in these objects.
Outcome LoadAlone(Files& files, const std::string& path, bool sorted) {
    auto state = std::make_unique<RunState>();
    state->WorkDir = "/probe";
    BufferConsole console;
    MemoryListView list(sorted);
    LoaderContext context{*state, console, list, files};
    (void)LoadFrequencyFile(path, context);
    // The count comes from the state and not from the list's length, so a difference between the
    // two shows in the output.
    return {state->ChannelCount, list.entries, console.ConsoleText()};
}

// Hands the path and the sort choice over as stored settings and lets the window's start-up find
// them. The window gets the same Files object as the plain load would, so a generated list works
// here too.
Outcome LoadAtStartUp(int argc, char** argv, Files& files, const std::string& path, bool sorted) {
    // This must come before QApplication, which chooses its platform plugin as it is constructed.
    // A value already in the environment is kept, so the window can still be run on a real
    // display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Declared before the store and the window so that it is destroyed after them; its destructor
    // removes the directory.
    QTemporaryDir config;
    // Where native settings are files, this keeps the run away from the user's own. It comes
    // before the store because setPath has no effect on QSettings objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QtSettingsStore store;
    store.write("File", path);
    store.write("Path", config.path().toStdString());
    store.write("Sort", sorted ? "1" : "0");
    QtPlatform platform(config.path().toStdString());
    frmUBC780XLT window({platform.serial, store, platform.dialog, platform.messages, files,
                         platform.pacer, platform.cursor});
    window.StartUp();
    Outcome outcome;
    outcome.count = window.state().ChannelCount;
    // Found by its Qt object name. If no such list exists, the entries stay empty while the count
    // and the console are still reported.
    auto* list = window.findChild<QListWidget*>("lst780");
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        outcome.entries.push_back(list->item(i)->text().toStdString());
    }
    outcome.console = window.console().ConsoleText();
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    bool window = false;
    bool sorted = false;
    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window") {
            window = true;
        } else if (arg == "--sorted") {
            sorted = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // Help ends the run at once, whatever follows it; arguments before it have been
            // checked already.
            return 0;
        } else if (source.empty() && arg.rfind("--", 0) != 0) {
            source = arg;
        } else {
            std::cerr << "veldrix-list-probe: unknown argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    if (source.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    StdFiles disk;
    std::unique_ptr<lists::GeneratedFiles> generated;
    std::string path = source;
    if (source.rfind("gen:", 0) == 0) {
        const std::size_t colon = source.find(':', 4);
        // In "gen:digits:5000" the second colon is at 10, so the name is 10 - 4 = 6 characters
        // from position 4. Without a second colon the length wraps to a huge value and substr
        // takes the rest, which the next check refuses.
        const lists::ListShape* shape =
            lists::FindShape(std::string_view(source).substr(4, colon - 4));
        std::uint64_t bytes = 0;
        const char* end = source.data() + source.size();
        // The colon is tested before from_chars, since npos + 1 would wrap to 0 and parse from the
        // start of the source. Text after the number, as in "5000x", leaves ptr short of the end
        // and is refused.
        if (shape == nullptr || colon == std::string::npos ||
            std::from_chars(source.data() + colon + 1, end, bytes).ptr != end) {
            std::cerr << "veldrix-list-probe: no such generated list \"" << source << "\"; shapes:";
            for (const lists::ListShape& s : lists::Shapes()) {
                std::cerr << " " << s.name;
            }
            std::cerr << "\n";
            return 2;
        }
        // The generated file system knows only this exact path, so the loader must be given the
        // same string.
        path = "/generated/" + std::string(shape->name) + ".txt";
        generated = std::make_unique<lists::GeneratedFiles>(*shape, bytes, path);
    }
    // The cast gives both branches a common type; the generated object stays owned by its pointer
    // until main returns.
    Files& files = generated ? static_cast<Files&>(*generated) : disk;
    Print(window ? LoadAtStartUp(argc, argv, files, path, sorted) : LoadAlone(files, path, sorted));
    return 0;
}
