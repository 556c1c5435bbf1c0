#pragma once
// Files on the local file system, in binary so that every byte is kept and only the
// CR LF the writer adds ends a line.

#include "platform/files.h"

namespace veldrix {

class StdFiles : public Files {
public:
    ExistsResult exists(const std::string& path) override;
    ExistsResult folderExists(const std::string& path) override;
    OpenResult openRead(const std::string& path) override;
    CreateResult create(const std::string& path) override;
    MaybeFailure remove(const std::string& path) override;
    // The new file is ".NAME.XXXXXX.tmp" in the folder of NAME, made with O_EXCL:
    // readable by its owner alone while it replaces a file, whose mode it takes at
    // the end (and its owner and group where the system allows). Committing flushes
    // it to the disk, renames it (a placement with renameat2's RENAME_NOREPLACE, or
    // link(2) where the file system has no such rename) and flushes the folder.
    NewFileResult replace(const std::string& path) override;
    NewFileResult place(const std::string& path) override;
    CreateResult append(const std::string& path) override;
};

} // namespace veldrix
