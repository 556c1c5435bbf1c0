/*
 * Carries the six remembered values between the settings store and the window, reached here
 * through SettingsView alone, with blanks trimmed and switches kept as "1" or "0" on the way.
 */
#include "settings/settings.h"

#include "channels/number_parse.h"
#include "platform/paths.h"

namespace veldrix {

namespace {

bool NamesAFile(Files& files, const std::string& path) {
    const ExistsResult found = files.exists(path);
    return found.exists && !found.failure;
}

bool NamesAFolder(Files& files, const std::string& path) {
    const ExistsResult found = files.folderExists(path);
    return found.exists && !found.failure;
}

// A stored path as it is taken: as stored, or without the blanks around it when only
// that form names something. A path that cannot be examined names nothing.
std::string StoredPathInUse(const std::string& stored, bool (*names)(Files&, const std::string&),
                            Files& files) {
    const std::string trimmed = Trim(stored);
    // The file system is asked only when trimming changed something, and the stored form is asked
    // first: with both "a.txt " and "a.txt" on disk, a stored "a.txt " stays as it is.
    if (trimmed == stored || names(files, stored) || !names(files, trimmed)) {
        return stored;
    }
    return trimmed;
}

} // namespace

void ReadSettings(SettingsStore& store, SettingsView& view, Files* files) {
    const auto path = [&](const std::string& stored, bool (*names)(Files&, const std::string&)) {
        return files != nullptr ? StoredPathInUse(stored, names, *files) : stored;
    };
    view.setComPortText(Trim(store.read("Port", "1")));
    view.select9600(LeadingNumber(store.read("Bd", "1")) == 1.0);
    // Comes before "File" because the Sorted click that this may run acts at once, ahead of the
    // stored list file being handed to the view.
    view.setSortedChecked(LeadingNumber(store.read("Sort", "1")) == 1.0);
    view.setListFile(path(store.readPath("File", ""), NamesAFile));
    view.setWorkDir(path(store.readPath("Path", DefaultFolder()), NamesAFolder));
    view.setFreqText(store.read("Freq", "25.0"));
}

void WriteSettings(SettingsStore& store, const SettingsView& view) {
    store.write("Port", Trim(view.comPortText()));
    store.write("Bd", view.baud9600Selected() ? "1" : "0");
    store.writePath("File", view.listFile());
    store.write("Sort", view.sortedChecked() ? "1" : "0");
    store.write("Freq", Trim(view.freqText()));
    store.writePath("Path", view.workDir());
}

} // namespace veldrix
