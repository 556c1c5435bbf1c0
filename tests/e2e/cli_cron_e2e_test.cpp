// The README's nightly backup, run as cron runs it: the line's command under /bin/sh
// with cron's environment alone (HOME, LOGNAME, SHELL and PATH=/usr/bin:/bin), the
// program where `cmake --install --prefix ~/.local` puts it, nothing saved, the
// scanner at the speed it is not tried at first.
#include "crlf_lines.h"
#include "sim_process.h"

#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// The first line of `file` that holds `marker`, with the blanks before it left out.
std::string LineWith(const std::string& file, const std::string& marker) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.find(marker) != std::string::npos) {
            return line.substr(line.find_first_not_of(' '));
        }
    }
    return {};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(CliCron, TheReadmesNightlyBackupWorksAsWrittenFromCronsEnvironment) {
    const std::string entry = LineWith(VELDRIX_README, "15 3 * * * ");
    ASSERT_FALSE(entry.empty()) << "the README shows a crontab line";
    // The manual page shows the same line, in its own escapes.
    const std::string page = LineWith(VELDRIX_CLI_MAN_PAGE, "15 3 * * * ");
    EXPECT_EQ(Replaced(Replaced(page, "\\-", "-"), "\\e", "\\"), entry);

    // cron runs what follows the five time fields, a "\%" made a "%".
    const std::string command =
        Replaced(entry.substr(std::string("15 3 * * * ").size()), "\\%", "%");
    SimProcess sim(3, 19200, {"--delay-ms", "2"});
    ASSERT_TRUE(sim.serving());
    const std::string home = sim.dir().file("home");
    fs::create_directories(home + "/.config/VELDRIX");
    fs::create_directory_symlink(sim.portsDir(), home + "/.config/VELDRIX/ports");
    fs::create_directories(home + "/.local/bin");
    fs::create_symlink(VELDRIX_CLI_PATH, home + "/.local/bin/veldrix-cli");

    QStringList cronEnvironment = {QString::fromStdString("HOME=" + home), "LOGNAME=veldrix",
                                   "SHELL=/bin/sh", "PATH=/usr/bin:/bin"};
    // The sanitizers' settings of a test build are the test's, not cron's.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            cronEnvironment << QString::fromStdString(std::string(name) + "=" + value);
        }
    }
    QProcess cron;
    cron.setProcessEnvironment(QProcessEnvironment()); // nothing inherited
    cron.setWorkingDirectory(QString::fromStdString(home));
    cron.start("/usr/bin/env", QStringList{"-i"} + cronEnvironment +
                                   QStringList{"/bin/sh", "-c", QString::fromStdString(command)});
    ASSERT_TRUE(cron.waitForFinished(120000));
    const std::string err = cron.readAllStandardError().toStdString();
    EXPECT_EQ(cron.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cron.exitCode(), 0) << err;
    EXPECT_EQ(err, "") << "cron mails whatever is said";
    EXPECT_EQ(cron.readAllStandardOutput().toStdString(), "");

    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(home + "/.local/share/VELDRIX/backups")) {
        files.push_back(item.path());
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\\.csv")))
        << files[0] << ": named by the date and time";
    const std::vector<std::string> lines = CrLfLines(TempDir::read(files[0].string()));
    ASSERT_EQ(lines.size(), 503u) << "a whole backup: its header, its columns, 500 rows, its end";
    EXPECT_EQ(lines[2], "1,0.0000,,off,off,off,off,off,0,AUTO,,C001 F00000000 TF DF LF AF RF "
                        "N000,TA C 001 ,RM AUTO,DLF");
    EXPECT_EQ(lines[502], "VELDRIX backup end,500");
    EXPECT_TRUE(fs::exists(home + "/.config/VELDRIX/veldrix-cli.conf"))
        << "where the scanner answered is kept for the next night";
}

} // namespace
} // namespace veldrix::testing
