#pragma once
// The remote-control panel: one command line per click, answers only shown.

#include "link/port_connection.h"

#include <string>

namespace veldrix {

class RemotePanel {
public:
    explicit RemotePanel(LinkContext context);

    void OnAttClick();                                 // chkATT changed value
    void OnModeClick(int index);                       // cmdMode(0..4)
    void OnKeyClick(int index);                        // cmdKey(0, 1, 14)
    void OnClearClick();                               // cmdClear, after confirmation
    void OnSendClick();                                // cmdSend
    void OnSetFreqClick();                             // setFreq
    void OnListClick(const std::string& selectedLine); // lst780 selection

private:
    LinkContext c_;
};

} // namespace veldrix
