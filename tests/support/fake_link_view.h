#pragma once
// The window's side of the link, faked: a view that records what the link asks of it.

#include "link/link_view.h"

#include <functional>
#include <string>
#include <vector>

namespace veldrix::testing {

class FakeLinkView : public LinkView {
public:
    int openValue() const override { return open; }
    // Like a check box's value-change signal: the handler runs at once, and only
    // when the value really changes.
    void setOpenValue(int value) override {
        openWrites.push_back(value);
        if (value == open) {
            return;
        }
        open = value;
        if (onOpenChanged) {
            onOpenChanged();
        }
    }
    std::string comPortText() const override { return comPort; }
    bool baud9600Selected() const override { return baud9600; }
    void showLinkState(LinkState state) override {
        portEnabled = state != LinkState::Connected;
        scannerEnabled = state == LinkState::Connected;
        shown.push_back(state);
    }
    int attValue() const override { return att; }
    std::string freqText() const override { return freq; }
    void setFreqText(const std::string& text) override {
        freq = text;
        ++freqWrites;
    }
    std::string commandText() const override { return command; }

    // The user presses or releases OPEN.
    void userSetsOpen(int value) { setOpenValue(value); }

    int open = 0;
    std::string comPort = "3";
    bool baud9600 = false;
    bool portEnabled = true;
    bool scannerEnabled = false;
    int att = 0;
    std::string freq = "25.0";
    std::string command;

    std::function<void()> onOpenChanged;
    std::vector<int> openWrites;
    std::vector<LinkState> shown; // every state the window was asked to show
    int freqWrites = 0;
};

} // namespace veldrix::testing
