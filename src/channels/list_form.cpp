/*
 * Tells a list's kind from its opening bytes; a head without a line break counts whole as its
 * first line.
 */
#include "channels/list_form.h"

#include "channels/backup_form.h"

namespace veldrix {

bool LooksLikeChannelFile(std::string_view head) {
    if (StartsBackupTable(head)) {
        return true;
    }
    return IsChannelFileLine(head.substr(0, head.find_first_of("\r\n")));
}

bool IsUtf16Text(std::string_view head) {
    const std::string_view mark = head.substr(0, 2);
    return mark == "\xFF\xFE" || mark == "\xFE\xFF";
}

} // namespace veldrix
