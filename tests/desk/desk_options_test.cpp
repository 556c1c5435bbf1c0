// veldrix-desk's command line, before Qt has taken its options and after.
#include "desk/desk_options.h"

#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

TEST(ReadDeskArguments, TheFileTheConnectionAndWhatIsWrong) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // False is the reading before Qt has taken its options, true the one after. Before,
        // "-platform offscreen" is passed over; after, whatever Qt left that begins with a dash is
        // unknown.
        bool withFile;
        std::optional<std::string> file;
        std::string connection; // as ConnectionText words it
        std::string error;
    };
    // A repeated option takes its last value, so "--baud 9600 --baud auto" ends at auto. An option
    // with two dashes is refused even before Qt has run, while one with a single dash is left for
    // Qt. A bare "--" ends the options, and so "-odd.csv" can be a file.
    const std::vector<Case> cases = {
        {"nothing", {}, true, std::nullopt, "the remembered port, speed auto", ""},
        {"a file and a port",
         {"--port", "3", "radio.csv"},
         true,
         "radio.csv",
         "port 3, speed auto",
         ""},
        {"values after =",
         {"--device=/dev/ttyUSB0", "--baud=19200"},
         true,
         std::nullopt,
         "/dev/ttyUSB0, 19200 baud",
         ""},
        {"auto",
         {"--baud", "9600", "--baud", "auto"},
         true,
         std::nullopt,
         "the remembered port, speed auto",
         ""},
        {"before Qt: its options and their values passed over",
         {"-platform", "offscreen", "--port", "2"},
         false,
         std::nullopt,
         "port 2, speed auto",
         ""},
        {"after Qt: a file named as an option, after --",
         {"--", "-odd.csv"},
         true,
         "-odd.csv",
         "the remembered port, speed auto",
         ""},
        {"a port out of range",
         {"--port", "33"},
         false,
         std::nullopt,
         "the remembered port, speed auto",
         "--port takes a port number from 1 to 32, not '33'"},
        {"a port that is not a number",
         {"--port", "COM3"},
         true,
         std::nullopt,
         "the remembered port, speed auto",
         "--port takes a port number from 1 to 32, not 'COM3'"},
        {"no value",
         {"--device"},
         true,
         std::nullopt,
         "the remembered port, speed auto",
         "--device needs a path"},
        {"a speed the scanner has not",
         {"--baud", "4800"},
         true,
         std::nullopt,
         "the remembered port, speed auto",
         "--baud takes 9600, 19200 or auto, not '4800'"},
        {"both port and device",
         {"--port", "1", "--device", "/dev/ttyS0"},
         true,
         std::nullopt,
         "/dev/ttyS0, speed auto",
         "--port and --device exclude each other"},
        {"two files",
         {"a.csv", "b.csv"},
         true,
         "b.csv",
         "the remembered port, speed auto",
         "one FILE at most, not 'a.csv' and 'b.csv'"},
        {"an option of no one",
         {"--yes"},
         false,
         std::nullopt,
         "the remembered port, speed auto",
         "unknown option '--yes' (veldrix-desk --help lists them)"},
        {"one Qt did not take",
         {"-q"},
         true,
         std::nullopt,
         "the remembered port, speed auto",
         "unknown option '-q' (veldrix-desk --help lists them)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const DeskArguments read = ReadDeskArguments(row.args, row.withFile);
        EXPECT_EQ(read.file, row.file);
        // Checked for the failing cases too. A refused value leaves the connection as it was, so
        // port 33 still gives the remembered port, while --port with --device leaves the device in
        // place beside the error.
        EXPECT_EQ(ConnectionText(read.connection), row.connection);
        // An empty text is the sign of success, so the cases that are accepted compare against "".
        EXPECT_EQ(read.error, row.error);
    }
    // The value after -platform has no dash and must be skipped along with its option, or "xcb"
    // would be met on its own before --help is reached.
    EXPECT_TRUE(ReadDeskArguments({"-platform", "xcb", "--help"}, false).help);
    EXPECT_TRUE(ReadDeskArguments({"--version"}, false).version);
    const std::string line = DeskNoDisplayLine("no display");
    // The first line break is also the last character, so the text can go to a terminal as it is
    // without a second line.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_NE(line.find("veldrix-cli"), std::string::npos);
}

} // namespace
} // namespace veldrix::desk
