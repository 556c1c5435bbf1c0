#pragma once
// Files on the local file system, in binary so that every byte is kept and only the
// CR LF the writer adds ends a line.

#include "platform/files.h"

namespace veldrix {

class StdFiles : public Files {
public:
    ExistsResult exists(const std::string& path) override;
    OpenResult openRead(const std::string& path) override;
    CreateResult create(const std::string& path) override;
    MaybeFailure remove(const std::string& path) override;
};

} // namespace veldrix
