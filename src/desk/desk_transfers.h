#pragma once
// A memory operation's link to the scanner in the Desk: the transfers' context on the
// port lent by the connection, their progress in the window's transfer bar, and a stop
// when the user cancels (after the channel under way), the window closes, or the
// device goes. Nothing of a transfer shows a box or a file dialog of its own: the
// operation says what happened once it is over.

#include "desk/connection_link.h"
#include "desk/transfer_bar.h"
#include "memory/scanner_link.h"
#include "platform/busy_cursor.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/message_boxes.h"

#include <string>
#include <vector>

namespace veldrix::desk {

class DeskTransfers : public ScannerLink,
                      private TransferView,
                      private MessageBoxes,
                      private FileDialog,
                      private BusyCursor {
public:
    DeskTransfers(PortLease& lease, Files& files, TransferBar& bar);

    // The lease's device went away while lent.
    bool deviceGone() const { return lease_.deviceGone(); }
    // The user's Cancel came.
    bool cancelled() const { return bar_.cancelled(); }
    // What the transfers' boxes would have said, in order: the console's words on a failure.
    const std::vector<std::string>& informed() const { return informed_; }

    // ScannerLink
    TransferContext transfers() override;
    void begin(const Stage& stage) override;
    void end() override;
    ScannerPlace place() const override;

private:
    // TransferView
    void setProgressRange(int min, int max) override;
    void setProgressValue(int value) override;
    void setFileCommandEnabled(bool) override {}
    int openValue() const override { return deviceGone() ? 0 : 1; }
    bool closing() const override { return bar_.closing(); }
    bool stopRequested() const override { return bar_.cancelled() || deviceGone(); }
    // MessageBoxes: caught, to be said in the summary.
    void inform(const std::string& text, MessageIcon) override { informed_.push_back(text); }
    bool confirm(const std::string&) override { return true; }
    // FileDialog: a memory operation names its files itself.
    FileDialogResult show(const FileDialogRequest&) override { return {true, {}, {}}; }
    // BusyCursor: the transfer bar shows the work.
    void showBusy() override {}
    void showNormal() override {}

    PortLease& lease_;
    Files& files_;
    TransferBar& bar_;
    std::vector<std::string> informed_;
};

// "Reading the scanner's channels", "Programming", ...: what a stage does, for the bar.
std::string StageWords(const Stage& stage);

} // namespace veldrix::desk
