/*
 * Writes a laid-out picture as SVG text, appended piece by piece to one string: ground, heading,
 * ticks, rows, marks and legend. SVG paints in the order written, so the order of these pieces
 * decides what covers what. Places come from the picture, and only small distances within a row or
 * around the plot are added here. The overload for records lays them out first and then draws the
 * result in the same way.
 */
#include "monitor/activity_svg.h"

#include "monitor/safe_text.h"

#include <algorithm>
#include <cstdio>

namespace veldrix::monitor {

namespace {

constexpr double kMargin = 12;

std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The text is escaped, but `more` goes into the tag as it stands, so it must be finished
// attributes, each with a space before it.
std::string Text(double x, double y, const std::string& text, const std::string& more = {}) {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + more + ">" + XmlText(text) +
           "</text>\n";
}

} // namespace

std::string LevelShade(int level) {
    // A level outside 0-255 would take the mixed parts past the two end colours, and so perhaps
    // past two hex digits.
    const double f = std::clamp(level, 0, 255) / 255.0;
    // Each part of the colour runs in a straight line from pale to deep, and + 0.5 makes the cast
    // round to the nearest. Level 51 has f = 0.2 and gives 160, 185 and 213, so "#a0b9d5".
    auto mix = [f](int pale, int deep) { return static_cast<int>(pale + (deep - pale) * f + 0.5); };
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", mix(0xc6, 0x08), mix(0xdb, 0x30),
                  mix(0xef, 0x6b));
    return text;
}

std::string ActivitySvg(const ActivityPicture& p) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(p.width) + "\" height=\"" +
           Num(p.height) + "\" viewBox=\"0 0 " + Num(p.width) + " " + Num(p.height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += Text(kMargin, 20, p.heading, " font-size=\"14\" font-weight=\"bold\"");
    svg += Text(p.plotLeft - 6, p.top - 8, "MHz", " text-anchor=\"end\"");
    svg += Text(p.barLeft, p.top - 8, "airtime (transmissions)");

    svg += "<g stroke=\"#dddddd\">\n";
    // The labels wait until the group is closed: inside it they would inherit its stroke and be
    // outlined in grey.
    std::string labels;
    for (const PictureTick& tick : p.ticks) {
        svg += "<line x1=\"" + Num(tick.x) + "\" y1=\"" + Num(p.top - 4) + "\" x2=\"" +
               Num(tick.x) + "\" y2=\"" + Num(p.bottom) + "\"/>\n";
        labels += Text(tick.x, p.top - 8, tick.label, " text-anchor=\"middle\"");
    }
    svg += "</g>\n" + labels;

    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const PictureRow& row = p.rows[i];
        const double baseline = row.top + p.rowHeight - 5;
        // A pale stripe behind odd rows helps the eye across; it is written before the row's texts
        // and the marks so as not to cover them.
        if (i % 2 == 1) {
            svg += "<rect x=\"" + Num(p.plotLeft) + "\" y=\"" + Num(row.top) + "\" width=\"" +
                   Num(p.plotWidth) + "\" height=\"" + Num(p.rowHeight) + "\" fill=\"#f4f6f8\"/>\n";
        }
        // A quiet channel's texts are grey: nothing was heard on it.
        const std::string shade = row.quiet ? " fill=\"#888888\"" : "";
        svg += Text(kMargin, baseline, row.name, shade);
        svg += Text(p.plotLeft - 6, baseline, row.frequency, " text-anchor=\"end\"" + shade);
        if (row.quiet) {
            svg += Text(p.barLeft, baseline, "quiet", shade);
            continue;
        }
        svg += "<rect x=\"" + Num(p.barLeft) + "\" y=\"" + Num(row.top + 3) + "\" width=\"" +
               Num(row.barWidth) + "\" height=\"" + Num(p.rowHeight - 6) +
               "\" fill=\"#f0a040\"/>\n";
        svg += Text(p.barLeft + row.barWidth + 6, baseline,
                    ClockText(row.airtimeMs) + " (" + std::to_string(row.transmissions) + ")");
    }

    // Drawn after the whole of the rows, so that marks lie on top of the stripes. mark.row must be
    // an index into p.rows, as LayOutActivity sets it.
    for (const PictureMark& mark : p.marks) {
        const double top = p.rows[mark.row].top;
        svg += "<rect x=\"" + Num(mark.left) + "\" y=\"" + Num(top + 2) + "\" width=\"" +
               Num(mark.width) + "\" height=\"" + Num(p.rowHeight - 4) + "\" fill=\"" +
               LevelShade(mark.level) + "\"><title>" + XmlText(mark.title) + "</title></rect>\n";
    }

    // What the shades mean.
    const double legend = p.bottom + 24;
    svg += Text(p.plotLeft, legend, "level");
    for (int level = 0; level <= 255; level += 51) {
        // Steps of 51 give six swatches from 0 to 255, each 36 wide and 40 from the next. Level
        // 102 stands 44 + 2 * 40 = 124 pixels right of plotLeft.
        const double left = p.plotLeft + 44 + level / 51 * 40.0;
        svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(legend - 11) +
               "\" width=\"36\" height=\"12\" fill=\"" + LevelShade(level) + "\"/>\n";
        svg += Text(left + 18, legend + 14, std::to_string(level), " text-anchor=\"middle\"");
    }
    svg += "</svg>\n";
    return svg;
}

std::string ActivitySvg(const std::vector<Transmission>& records, const PictureOptions& options) {
    return ActivitySvg(LayOutActivity(records, options));
}

} // namespace veldrix::monitor
