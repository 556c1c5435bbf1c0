/*
 * Builds a transfer's context from the port lease and this object, and turns the transfer's
 * progress into calls on the transfer bar: begin starts the bar with the stage's words and channel
 * count, setProgressValue moves it, and end pauses it.
 */
#include "desk/desk_transfers.h"

namespace veldrix::desk {

std::string StageWords(const Stage& stage) {
    switch (stage.kind) {
    case Stage::Kind::Backup:
        return "Backing up the scanner's channels";
    case Stage::Kind::Compare:
        return "Reading the scanner's channels to compare";
    case Stage::Kind::Program:
        return "Programming";
    case Stage::Kind::Verify:
        return "Verifying";
    }
    return "Working";
}

DeskTransfers::DeskTransfers(PortLease& lease, Files& files, TransferBar& bar)
    : lease_(lease), files_(files), bar_(bar) {}

TransferContext DeskTransfers::transfers() {
    // *this fills the places of view, boxes, file dialog and cursor; those bases are private, so
    // the conversion works only inside the class.
    return TransferContext{
        lease_.state(), lease_.console(), *this, lease_.channel(),    *this, *this,
        files_,         lease_.pacer(),   *this, Pacing::AwaitAnswers};
}

void DeskTransfers::begin(const Stage& stage) {
    bar_.begin(StageWords(stage), stage.channels, lease_.pacer().nowMs());
}

void DeskTransfers::end() {
    bar_.pause();
}

ScannerPlace DeskTransfers::place() const {
    const LinkFacts& facts = lease_.facts();
    return {facts.device ? *facts.device : "COM" + facts.portText, facts.baud, facts.version};
}

void DeskTransfers::setProgressRange(int, int) {}

void DeskTransfers::setProgressValue(int value) {
    // A transfer sets the value before each channel, one past those done; it goes back
    // to 1 at the end, which is no progress.
    if (value > 1) {
        // Value 4 means that three channels are done, so 3 is reported.
        bar_.progress(value - 1, lease_.pacer().nowMs());
    }
}

} // namespace veldrix::desk
