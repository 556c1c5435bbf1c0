#pragma once
// What the upload and the read-back need of the window besides the console.

namespace veldrix {

class TransferView {
public:
    virtual ~TransferView() = default;
    virtual void setProgressRange(int min, int max) = 0; // pgb780: Min first, then Max
    virtual void setProgressValue(int value) = 0;
    virtual void setFileCommandEnabled(bool on) = 0; // cmdRead
    virtual int openValue() const = 0;               // chkOpen
    // The window is closing: a running transfer stops at its next yield and sends nothing more.
    virtual bool closing() const = 0;
    // Someone asked the transfer to end (a stop signal, a device gone): it ends
    // before its next channel, as when closing. The window never asks.
    virtual bool stopRequested() const { return false; }
};

} // namespace veldrix
