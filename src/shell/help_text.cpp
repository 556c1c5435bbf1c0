/*
 * Writes the help to the console as one fixed text: the first call replaces what the console held
 * and the later ones append, so their order is the order on screen. Lines end with CR LF, because
 * ConsoleBox shows a lone CR or LF as a blank.
 */
#include "shell/help_text.h"

#include "platform/line_end.h"

#include <string>

namespace veldrix {

namespace {
constexpr const char* kMakersNotice = "- VELDRIX 0.1 by the VELDRIX developers";
} // namespace

void ShowHelp(Console& console) {
    // A std::string, so that + can join it to the bare literals below.
    const std::string crlf(kCrLf);
    // The first line end closes the title, the second leaves an empty line under it.
    console.SetConsole(std::string("BASIC PROGRAM FOR UNIDEN/BEARCAT UBC780XLT ") + kMakersNotice +
                       crlf + crlf);
    console.AppendConsole("LOADING A LIST OF FREQUENCIES:" + crlf);
    // No line end here: the next append continues this line up to its own CR LF.
    console.AppendConsole(
        "- You have to create an unique TXT file with a list of frequencies in MHz "
        "(25-1300 MHz)");
    console.AppendConsole(" for the 10 banks (dot required as decimal seperator, one line per "
                          "frequency, no other data)." +
                          crlf);
    console.AppendConsole("- Click FILE to select and load this file" + crlf);
    console.AppendConsole("- ON Radio, press E for 2s until RMT is displayed" + crlf);
    console.AppendConsole("- Select RS232 PORT (1-32) and Speed (9600/19200)" + crlf);
    console.AppendConsole("- Click OPEN to open the com port" + crlf);
    console.AppendConsole("- Click LIST ==> RADIO to load the list of frequencies to the scanner "
                          "(VELDRIX replaces the channels strating from 1 to ...)" +
                          crlf);
    console.AppendConsole(
        "- VELDRIX generates an OUTPUT.TXT file with the real list of frequencies "
        "(frequencies may be rounded)" +
        crlf);
    // The leading line end follows a finished line, so it shows as an empty line between the two
    // parts.
    console.AppendConsole(crlf + "OTHER FUNCTIONS:" + crlf);
    console.AppendConsole("- CLEAR may be used to clear all channels if required" + crlf);
    console.AppendConsole("- SEND sends the command of the textbox (see PCi_bc780_v104.pdf for "
                          "reference)" +
                          crlf);
    console.AppendConsole("- SAVE will save your channels to a txt file" + crlf);
    console.AppendConsole("- VELDRIX can also read the OUTPUT.TXT or any previously SAVED file "
                          "(strict format required in that case)" +
                          crlf);
    console.AppendConsole("- You SELECT a channel number by clicking the listbox" + crlf);
}

} // namespace veldrix
