/*
 * Carries the remembered values between store and window, giving each a default when nothing is
 * stored; text is trimmed on writing, so stray blanks are not kept.
 */
#include "settings/settings.h"

#include "channels/number_parse.h"
#include "platform/paths.h"

namespace veldrix {

void ReadSettings(SettingsStore& store, SettingsView& view) {
    view.setComPortText(Trim(store.read("Port", "1")));
    // Only a leading 1 selects 9600: "0" or "2" passes false.
    view.select9600(LeadingNumber(store.read("Bd", "1")) == 1.0);
    // Comes before the list file is set, since a change runs the Sorted click at once.
    view.setSortedChecked(LeadingNumber(store.read("Sort", "1")) == 1.0);
    view.setListFile(store.readPath("File", ""));
    view.setWorkDir(store.readPath("Path", DefaultFolder()));
    view.setFreqText(store.read("Freq", "25.0"));
}

void WriteSettings(SettingsStore& store, const SettingsView& view) {
    store.write("Port", Trim(view.comPortText()));
    store.write("Bd", view.baud9600Selected() ? "1" : "0");
    store.writePath("File", Trim(view.listFile()));
    store.write("Sort", view.sortedChecked() ? "1" : "0");
    store.write("Freq", Trim(view.freqText()));
    store.writePath("Path", Trim(view.workDir()));
}

} // namespace veldrix
