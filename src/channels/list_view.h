#pragma once
// What the list loader needs of the window besides the console.

#include <string>
#include <vector>

namespace veldrix {

class ListView {
public:
    virtual ~ListView() = default;
    virtual void clearList() = 0; // empties lst780
    virtual void addListEntry(const std::string& line) = 0;
    virtual bool sortedChecked() const = 0; // chkSorted has the value 1
};

// The list box and the Sorted box held in memory, for what loads a list without a
// window: the list probe, the fuzzer, the tests.
class MemoryListView : public ListView {
public:
    explicit MemoryListView(bool sortedBox = false) : sorted(sortedBox) {}
    void clearList() override { entries.clear(); }
    void addListEntry(const std::string& line) override { entries.push_back(line); }
    bool sortedChecked() const override { return sorted; }

    std::vector<std::string> entries;
    bool sorted;
};

} // namespace veldrix
