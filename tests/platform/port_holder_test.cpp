// Who holds a serial device's lock, from the lock file that serial programs leave.
#include "platform/port_holder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace veldrix {
namespace {

TEST(PortHolder, TheLockFileNamesItsDeviceAndItsProcess) {
    EXPECT_EQ(LockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
    EXPECT_EQ(LockFileName("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(LockFileName("/dev/serial/by-id/usb-FTDI"), "LCK..serial_by-id_usb-FTDI");

    struct Row {
        const char* name;
        const char* text;
        std::optional<PortHolder> holder;
    };
    const std::vector<Row> rows = {
        {"Qt's form: number, program, host", "4242\nVELDRIX\nbox\n",
         PortHolder{4242, "VELDRIX", ""}},
        {"a UUCP lock: the number alone, padded", "      4242\n", PortHolder{4242, "", ""}},
        {"no number", "VELDRIX\n4242\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"a number and more on its line", "4242x\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<PortHolder> holder = ReadLockFile(row.text);
        ASSERT_EQ(holder.has_value(), row.holder.has_value());
        if (holder) {
            EXPECT_EQ(holder->pid, row.holder->pid);
            EXPECT_EQ(holder->program, row.holder->program);
        }
    }
}

#ifndef _WIN32
// A lock of a process that is gone holds nothing; one of a process that runs names it.
TEST(PortHolder, OnlyALockOfAProcessThatRunsHoldsTheDevice) {
    testing::TempDir first;
    testing::TempDir second;
    const std::vector<std::string> folders = {first.path().string(), second.path().string()};
    EXPECT_FALSE(FindPortHolder("/dev/ttyUSB0", folders)) << "no lock at all";
    // Process numbers run up to a limit far below this one.
    first.write("LCK..ttyUSB0", "2000000000\nminicom\nbox\n");
    EXPECT_FALSE(FindPortHolder("/dev/ttyUSB0", folders)) << "a stale lock";
    second.write("LCK..ttyUSB0", std::to_string(::getpid()) + "\nVELDRIX\nbox\n");
    const std::optional<PortHolder> holder = FindPortHolder("/dev/ttyUSB0", folders);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, ::getpid());
    EXPECT_EQ(holder->program, "VELDRIX");
    EXPECT_FALSE(holder->command.empty()) << "the process's own name, as /proc has it";

    // The lock left by a process that has ended is the one told, with whose it is.
    const std::optional<LeftLock> left = FindLeftLock("/dev/ttyUSB0", folders);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->path, first.file("LCK..ttyUSB0"));
    EXPECT_EQ(left->pid, 2000000000);
    EXPECT_EQ(left->program, "minicom");
    EXPECT_FALSE(left->others) << "the test's own file";
    EXPECT_FALSE(FindLeftLock("/dev/ttyUSB0", {second.path().string()})) << "a live lock";
}
#endif

} // namespace
} // namespace veldrix
