#include "channels/list_form.h"

#include "channels/backup_form.h"

namespace veldrix {

bool LooksLikeChannelFile(std::string_view head) {
    if (StartsBackupTable(head)) {
        return true;
    }
    return IsChannelFileLine(head.substr(0, head.find_first_of("\r\n")));
}

} // namespace veldrix
