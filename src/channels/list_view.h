#pragma once
// What the list loader needs of the window besides the console.

#include <string>

namespace veldrix {

class ListView {
public:
    virtual ~ListView() = default;
    virtual void clearList() = 0; // empties lst780
    virtual void addListEntry(const std::string& line) = 0;
    virtual bool sortedChecked() const = 0; // chkSorted has the value 1
};

} // namespace veldrix
