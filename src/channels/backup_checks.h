#pragma once
// What a backup holds that the scanner cannot be given back, found before anything is
// sent; and what a row says twice, differently.

#include "channels/backup_form.h"

#include <string>
#include <vector>

namespace veldrix {

// The rows the scanner cannot be given back as they stand, one problem each, by line:
// a frequency that lies, on its grid, outside the receiver's bands; a tag of more than
// the scanner's 16 characters, or with a control character, which no command line can
// carry. A tag the scanner may hold otherwise (lower-case letters, signs a list may not
// give) is not one of them: it came from the scanner.
std::vector<BackupProblem> UnrestorableRows(const BackupContents& backup);

// A row whose Tag is not the tag its recorded answer gives, as when a spreadsheet makes
// "123" of "00123": control characters and blanks at the end aside, as the answer keeps
// them.
struct TagDisagreement {
    int line = 0;
    int channel = 0;
    std::string tag;      // the Tag column's: what a restore programs
    std::string answered; // the recorded answer's
};
std::vector<TagDisagreement> TagsNotAsAnswered(const BackupContents& backup);

} // namespace veldrix
