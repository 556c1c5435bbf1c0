// read in the CSV forms carries every flag the scanner reports that the form has a
// column for: lockout and the tone code.
#include "cli_rig.h"
#include "crlf_lines.h"

#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// The four channels cover the kinds of tone code: 19 is the CTCSS tone 127.3 Hz, 69 the DCS code
// 165, 0 no tone, and 999 a code outside both lists, which is written like no tone.
TEST(CliListAttributes, ReadWritesLockoutAndToneIntoBothForms) {
    CliRig rig;
    struct Held {
        int channel;
        long units;
        bool lockout;
        int tone;
    };
    for (const Held& h : {Held{1, 1473300, false, 19}, Held{2, 4625500, true, 69},
                          Held{3, 1465200, true, 0}, Held{4, 1465400, false, 999}}) {
        sim::Channel c = rig.scanner.channel(h.channel);
        c.frequency = h.units;
        c.lockout = h.lockout;
        c.tone = h.tone;
        // These four flags are on in every channel, yet must not show: channels 1 and 4 still have
        // an empty Skip column and flags 0.
        c.trunked = c.delay = c.attenuator = c.record = true;
        rig.scanner.setChannel(h.channel, c);
    }
    ASSERT_EQ(rig.run({"read", "--format", "csv", "--channels", "1-4"}), 0) << rig.err.str();
    const std::vector<std::string> chirp = CrLfLines(rig.out.str());
    // One header line and four channels, so chirp[n] is channel n.
    ASSERT_EQ(chirp.size(), 5u);
    EXPECT_EQ(chirp[1],
              "1,,147.330000,,0.000000,TSQL,127.3,127.3,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,");
    EXPECT_EQ(chirp[2],
              "2,,462.550000,,0.000000,DTCS,88.5,88.5,165,NN,165,Tone->Tone,Auto,5.00,S,,,,,,");
    EXPECT_EQ(chirp[3],
              "3,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,S,,,,,,");
    EXPECT_EQ(chirp[4], "4,,146.540000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,,,,,,")
        << "a code beyond the tone lists has no place in the file";

    ASSERT_EQ(rig.run({"read", "--format", "rigmem", "--channels", "1-4"}), 0) << rig.err.str();
    // This form counts in other units: 147.33 MHz is 147330000 Hz and 127.3 Hz is 1273 tenths.
    // Lockout is the 1 in flags.
    EXPECT_EQ(rig.out.str(), "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n"
                             "1,,147330000,1273,0,0,\n"
                             "2,,462550000,0,165,1,\n"
                             "3,,146520000,0,0,1,\n"
                             "4,,146540000,0,0,0,\n");
}

} // namespace
} // namespace veldrix::testing
