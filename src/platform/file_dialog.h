#pragma once
// The open and save file dialog.

#include "failure.h"

#include <string>

namespace veldrix {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string initDir;
    std::string title;
    std::string fileName;
    std::string filter; // "description|pattern", e.g. "TXT file|*.txt"
    int filterIndex = 0;
    int flags = 0; // 4096: the file must exist; 2: ask before overwriting
};

struct FileDialogResult {
    bool cancelled = false;
    std::string path;     // full path of the chosen file when not cancelled
    MaybeFailure failure; // the dialog itself failed (not a cancel)
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual FileDialogResult show(const FileDialogRequest& request) = 0;
};

} // namespace veldrix
