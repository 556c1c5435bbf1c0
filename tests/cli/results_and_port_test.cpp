// What veldrix-cli's results meet on their way out (a full device, a closed pipe),
// standard output as a new file, and the port it opens clean.
#include "channels/scanner.h"
#include "cli/exit_codes.h"
#include "cli/stdio_files.h"
#include "cli_rig.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace veldrix::testing {
namespace {

TEST(ResultsStream, EverythingGoesOutThroughTheCStream) {
    TempDir dir;
    std::FILE* file = std::fopen(dir.file("out.txt").c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    {
        cli::ResultsStream out(file);
        out << "VR1.00\n" << 42 << '\n';
        EXPECT_FALSE(cli::FlushResults(out));
        EXPECT_FALSE(out.failure());
    }
    std::rewind(file);
    char text[32] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 10u);
    EXPECT_EQ(std::string(text), "VR1.00\n42\n");
    std::fclose(file);
}

#ifndef _WIN32
// Each failure comes with the system's own reason, kept from the write that met it.
TEST(ResultsStream, AFullDeviceAndAClosedPipeSayWhy) {
    struct Row {
        const char* name;
        std::function<std::FILE*()> open;
        Failure failure;
    };
    const std::vector<Row> rows = {
        {"a full device", [] { return std::fopen("/dev/full", "w"); },
         Failure{28, "No space left on device"}},
        {"a pipe nobody reads",
         [] {
             int ends[2];
             if (::pipe(ends) != 0) {
                 return static_cast<std::FILE*>(nullptr);
             }
             ::close(ends[0]);
             return ::fdopen(ends[1], "w");
         },
         Failure{32, "Broken pipe"}},
    };
    const auto previous = std::signal(SIGPIPE, SIG_IGN); // as veldrix-cli has it
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::FILE* file = row.open();
        ASSERT_NE(file, nullptr);
        {
            cli::ResultsStream out(file);
            out << "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n";
            EXPECT_EQ(cli::FlushResults(out), row.failure);
            out << "more\n";
            EXPECT_EQ(cli::FlushResults(out), row.failure) << "the first failure is kept";
            std::ostringstream err;
            EXPECT_EQ(cli::EndOfResults(out, err, cli::exit_code::kDone),
                      cli::exit_code::kFileError);
            EXPECT_EQ(err.str(), "veldrix-cli: ERR:  " + std::to_string(row.failure.number) +
                                     "\nveldrix-cli: " + row.failure.description +
                                     ": standard output\n");
        }
        std::fclose(file);
    }
    std::signal(SIGPIPE, previous);
}
#endif

// Results that did not all go out end a run that said it was done; a run that ended
// otherwise keeps its own status, and one that had a file error said it already.
TEST(EndOfResults, ARunThatWasDoneIsNotWhenItsResultsWereLost) {
    struct Row {
        const char* name;
        int status;
        bool lost;
        int ends;
        bool says;
    };
    const std::vector<Row> rows = {
        {"done, all out", cli::exit_code::kDone, false, cli::exit_code::kDone, false},
        {"done, lost", cli::exit_code::kDone, true, cli::exit_code::kFileError, true},
        {"different, lost", cli::exit_code::kNotDone, true, cli::exit_code::kFileError, true},
        {"no scanner, lost", cli::exit_code::kNoScanner, true, cli::exit_code::kNoScanner, true},
        {"stopped by SIGHUP, lost", 129, true, 129, true},
        {"a file error said already", cli::exit_code::kFileError, true, cli::exit_code::kFileError,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        out << "VR1.00\n";
        if (row.lost) {
            out.setstate(std::ios::badbit);
        }
        std::ostringstream err;
        EXPECT_EQ(cli::EndOfResults(out, err, row.status), row.ends);
        EXPECT_EQ(err.str(), row.says ? "veldrix-cli: ERR:  5\nveldrix-cli: Input/output error: "
                                        "standard output\n"
                                      : "");
    }
}

// "-" cannot wait for the end: its lines go out as they are written, and keeping it
// makes no file of any name.
TEST(StdioFiles, StandardOutputAsANewFileIsWrittenAsItGoes) {
    TempDir dir;
    StdFiles real;
    FaultyFiles disk(real);
    std::istringstream in;
    for (const char* end : {"commit", "keep", "discard"}) {
        SCOPED_TRACE(end);
        std::ostringstream out;
        cli::StdioFiles files(disk, in, out);
        NewFileResult made = files.replace("-");
        ASSERT_TRUE(made.file);
        EXPECT_FALSE(made.file->writeLine("CH001 146.5250 >C001"));
        EXPECT_EQ(out.str(), "CH001 146.5250 >C001\r\n");
        if (std::string(end) == "commit") {
            EXPECT_FALSE(made.file->commit());
            EXPECT_TRUE(made.file->commit().has_value()) << "once only";
        } else if (std::string(end) == "keep") {
            EXPECT_FALSE(made.file->keepAs("-.partial"));
        } else {
            made.file->discard();
        }
        made.file.reset();
        EXPECT_EQ(out.str(), "CH001 146.5250 >C001\r\n");
    }
    EXPECT_TRUE(disk.written.empty());

    // Other names go to the files underneath.
    std::ostringstream out;
    cli::StdioFiles files(disk, in, out);
    const std::string path = dir.file("read.txt");
    NewFileResult made = files.place(path);
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->commit());
    ASSERT_NE(disk.last(path), nullptr);
    EXPECT_EQ(disk.last(path)->how, "place");
    EXPECT_EQ(disk.last(path)->end, FaultyFiles::End::Committed);
}

TEST(StdioFiles, StandardOutputThatFailsIsNeverCommitted) {
    std::istringstream in;
    std::ostringstream out;
    StdFiles disk;
    cli::StdioFiles files(disk, in, out);
    NewFileResult made = files.replace("-");
    ASSERT_TRUE(made.file);
    EXPECT_FALSE(made.file->writeLine("CH001"));
    out.setstate(std::ios::badbit);
    EXPECT_TRUE(made.file->writeLine("CH002").has_value());
    const MaybeFailure failure = made.file->commit();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, 5);
}

// A run killed while the scanner was answering left answers on the line; the next
// run's probe reads only its own.
TEST(CliConnect, WhatAnEarlierRunLeftOnTheLineIsNotTheProbesAnswer) {
    CliRig rig;
    rig.port.arrive("C020 F01465250 TF DF LF AF RF N000\r", 0);
    rig.port.arrive("C021 F0155", 120);
    rig.port.arrive("0050 TF DF LF AF RF N000\r", 150);
    EXPECT_EQ(rig.run({"probe"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str(), "VR1.00\n");
    EXPECT_EQ(rig.port.discardsAtMs, std::vector<std::int64_t>{0});
    // Once the probe is answered, the reports the scanner would send unasked go off.
    EXPECT_EQ(rig.port.lines, (std::vector<std::string>{"VR", "QUF", "RIF", "IDF"}));
    // The probe went out once the line had been quiet for a while after the last byte.
    EXPECT_GE(rig.pacer.nowMs(), 150 + scanner::kStaleInputQuietMs);
}

} // namespace
} // namespace veldrix::testing
