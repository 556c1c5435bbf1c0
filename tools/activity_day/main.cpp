// veldrix-activity-day: a day of what a scanner hears, made in a moment: the simulated
// scanner's core scanning twenty channels on a virtual clock, with the traffic of a
// small town on the air, polled as veldrix-cli monitor polls it. Writes the monitor's
// CSV log of 2026-12-21 (local time, UTC+01:00) to standard output.

#include "monitor/records.h"
#include "watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace veldrix;

struct Station {
    int channel;
    long units;
    const char* tag;
    double perHour; // transmissions an hour at the busiest time of day
    double meanS;   // their mean length
    int level;      // how strong it comes in, about
    bool delay;     // the channel's delay flag
};

// A small town and its surroundings.
const Station kStations[] = {
    {1, 1544300, "FIRE DISPATCH", 10, 9, 190, true}, {2, 1551600, "EMS", 8, 7, 150, true},
    {3, 1553700, "POLICE", 30, 5, 210, false},       {4, 1558500, "SHERIFF", 12, 6, 90, false},
    {5, 1190000, "AIRPORT TWR", 40, 4, 120, false},  {6, 1211000, "AIRPORT GND", 25, 3, 140, false},
    {7, 1297500, "UNICOM", 6, 5, 60, false},         {8, 1568000, "MARINE 16", 5, 6, 80, false},
    {9, 1460600, "REPEATER W1", 4, 25, 230, true},   {10, 4460000, "PMR 1", 3, 8, 40, false},
    {11, 4535000, "PUBLIC WORKS", 9, 6, 110, false}, {12, 4601250, "SCHOOL BUS", 14, 4, 100, false},
    {13, 4620000, "TAXI", 18, 3, 130, false},        {14, 1625500, "NOAA WX", 0.5, 30, 250, false},
    {15, 8516250, "TRUNK CTRL", 0, 0, 0, false},
};

// How busy the day is at `hour` (0-24), from 0 to 1: quiet at night, peaks in the
// morning and late afternoon.
double Busy(double hour) {
    const double morning = std::exp(-std::pow((hour - 8.5) / 2.0, 2));
    const double evening = std::exp(-std::pow((hour - 17.0) / 2.5, 2));
    return 0.08 + 0.92 * std::max(morning, evening);
}

std::vector<sim::Transmission> Day(std::mt19937& random) {
    std::vector<sim::Transmission> schedule;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Station& station : kStations) {
        if (station.perHour <= 0) {
            continue;
        }
        // A thinned Poisson process: starts at the busiest rate, kept as busy as the hour is.
        for (double at = 0;;) {
            at += -std::log(1 - unit(random)) * 3600.0 / station.perHour;
            if (at >= 86400) {
                break;
            }
            if (unit(random) > Busy(at / 3600.0)) {
                continue;
            }
            const double length =
                std::clamp(-std::log(1 - unit(random)) * station.meanS, 0.5, 180.0);
            const int level =
                std::clamp(station.level + static_cast<int>((unit(random) - 0.5) * 60), 1, 255);
            schedule.push_back({station.channel, level, at * 1000, (at + length) * 1000});
        }
    }
    return schedule;
}

} // namespace

int main() {
    std::mt19937 random(20261221);
    sim::ScannerCore core(sim::BandCheck::Receiver);
    std::vector<monitor::KnownChannel> table;
    for (const Station& station : kStations) {
        sim::Channel channel;
        channel.frequency = station.units;
        channel.tag = station.tag;
        channel.delay = station.delay;
        channel.lockout = station.perHour <= 0; // a control channel nobody listens to
        core.setChannel(station.channel, channel);
        table.push_back({station.channel, station.units, station.tag});
    }
    core.scan().setActivity(sim::Activity::Scheduled(Day(random)));
    core.execute("KEY00");
    monitor::Tracker tracker{monitor::ChannelIndex(table), 1000};
    sim::WatchPlan plan;
    plan.toMs = 86400.0 * 1000;
    plan.wallStartMs = 1797807600000; // 2026-12-21T00:00:00.000+01:00
    plan.utcOffsetSeconds = 3600;
    const std::vector<monitor::Transmission> records = sim::Watch(core, tracker, plan);
    std::string out = std::string(monitor::kCsvHeader) + "\r\n";
    for (const monitor::Transmission& t : records) {
        out += monitor::CsvRecord(t) + "\r\n";
    }
    std::cout << out;
    std::cerr << "veldrix-activity-day: " << records.size() << " transmissions, "
              << tracker.leftOut() << " shorter than 1 s left out\n";
    return std::cout ? 0 : 1;
}
