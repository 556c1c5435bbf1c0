#pragma once
// The memory operations' link to a scripted scanner: the transfers' rig (a port on a
// virtual clock answered by the simulated scanner), the stages each transfer begins
// recorded, and backups going to a test's own folder through files that fail where a
// test says.

#include "fakes.h"
#include "memory/backup_taking.h"
#include "memory/scanner_link.h"
#include "platform/std/std_files.h"
#include "temp_dir.h"
#include "transfer_rig.h"

#include <ctime>
#include <string>
#include <vector>

namespace veldrix::testing {

class RigLink : public ScannerLink {
public:
    explicit RigLink(TransferRig& rig) : rig_(rig) {}
    TransferContext transfers() override { return rig_.context; }
    void begin(const Stage& stage) override { stages.push_back(stage); }
    void end() override { ++ended; }
    ScannerPlace place() const override { return {"COM3", 19200, "VR1.00"}; }

    std::vector<Stage> stages;
    int ended = 0;

private:
    TransferRig& rig_;
};

// 2026-12-21 03:15:00, local time.
inline std::tm TheTime() {
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 21;
    when.tm_hour = 3;
    when.tm_min = 15;
    return when;
}

struct MemoryRig {
    MemoryRig() { rig.answerWithARamp(20); }

    BackupServices services() {
        return {files, dir.file("backups"), [] { return TheTime(); }, [] { return 3600L; },
                "0.1.0"};
    }

    TransferRig rig;
    RigLink link{rig};
    TempDir dir;
    StdFiles disk;
    FaultyFiles files{disk};
};

} // namespace veldrix::testing
