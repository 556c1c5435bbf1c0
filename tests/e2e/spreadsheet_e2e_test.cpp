// A list as a spreadsheet saves it, made by a real one: LibreOffice Calc, in a German
// locale, saves its CSV with ";" between fields and a decimal comma; veldrix-cli reads
// it as the table it is and programs the simulated scanner with it.
#include "cli_process.h"
#include "e2e_harness.h"
#include "hamlib_tools.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

const std::string kSoffice = VELDRIX_SOFFICE;

TEST(SpreadsheetE2e, LibreOfficesGermanCsvIsReadAsItsTable) {
    if (kSoffice.empty()) {
        GTEST_SKIP() << "LibreOffice Calc is not installed (Debian: libreoffice-calc-nogui, "
                        "which scripts/setup-debian.sh installs); configure again after "
                        "installing";
    }
    SimProcess sim(12, 19200, {"--delay-ms", "2"});
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string sheet = home.home() + "/funk.csv";
    TempDir::write_to(sheet, "Kanal,Frequenz,Name\n1,146.52,Anruf 2m\n3,446.00625,PMR 1\n"
                             "5,439.2125,Relais\n");
    const std::string out = home.home() + "/de";
    // Read as an English table, saved as a German user's Calc saves "CSV" (filter
    // options: separator, quote, UTF-8, from line 1, the cells as shown).
    const Ran saved = RunProgram(
        {"env", "LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "HOME=" + home.home() + "/office",
         kSoffice, "--headless", "--infilter=CSV:44,34,76,1,,1033", "--convert-to",
         "csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true,true", "--outdir", out,
         sheet},
        {}, 120000);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string german = TempDir::read(out + "/funk.csv");
    ASSERT_NE(german.find("1;146,52;Anruf 2m"), std::string::npos) << german;
    ASSERT_NE(german.find("3;446,00625;PMR 1"), std::string::npos) << german;

    const std::string list = out + "/funk.csv";
    const CliResult w = home.run(Args({"write", list, "--yes", "--no-backup", "--verify"}, 12));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.err.find("446.00625 to 446.0050 MHz (line 3)"), std::string::npos) << w.err;
    const CliResult r = home.run(Args({"read", "--format", "csv", "--channels", "1-5"}, 12));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\r\n1,ANRUF 2M,146.520000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\n3,PMR 1,446.005000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\n5,RELAIS,439.212500,"), std::string::npos) << r.out;
}

} // namespace
} // namespace veldrix::testing
