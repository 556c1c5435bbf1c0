#pragma once
// What stands at the name of a program's settings file, looked at before anything
// opens it: a pipe would hang the reader, a device or folder is no file, and a link
// is followed only to a file of settings, so that writing the settings never
// overwrites a file that is something else (a link a user or another program made).

#include <string>
#include <string_view>

namespace veldrix {

struct SettingsFileCheck {
    enum class Kind {
        Absent,  // made on the first write
        Regular, // `file` is read and written
        Link,    // a link to a file of settings: `file`, its target, is read and written
        Refused, // `reason` says why: nothing is read from it or written to it
    };
    Kind kind = Kind::Absent;
    std::string file;
    std::string reason; // "is a named pipe, not a regular file"
};

// Looks at `path` (without opening anything but a regular file, which it reads to
// tell a link's target: a settings file is small). A file that cannot be read is
// refused with the system's reason.
SettingsFileCheck CheckSettingsFile(const std::string& path);

// Whether `bytes` are settings as the INI file holds them: every line blank, a
// comment (";" or "#"), a "[section]", or "key=value" within a section. An empty
// file is such settings.
bool HoldsSettingsForm(std::string_view bytes);

} // namespace veldrix
