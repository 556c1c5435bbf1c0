#pragma once
// The open and save file dialog.

#include "failure.h"

#include <string>

namespace veldrix {

struct FileDialogRequest {
    // The bits of `flags`, numbered as the classic common dialog numbers them.
    static constexpr int kOverwritePrompt = 2;  // ask before replacing a file
    static constexpr int kFileMustExist = 4096; // only a file that exists can be chosen

    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string initDir;
    std::string title;
    std::string fileName;
    std::string filter; // "description|pattern", e.g. "TXT file|*.txt"
    int filterIndex = 0;
    int flags = 0; // the bits above
};

struct FileDialogResult {
    bool cancelled = false;
    std::string path;     // full path of the chosen file when not cancelled
    MaybeFailure failure; // the dialog itself failed (not a cancel)
    int filterIndex = 0;  // the filter chosen, counted from 1 as the request's; 0: not known
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual FileDialogResult show(const FileDialogRequest& request) = 0;
};

} // namespace veldrix
