// The toolkit's timeline of a data file (vireo-data timeline --tsv), read back
// as rows: what the program showed, section by section, from a run of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

struct TimelineRow {
    int section = 0, page = 0;
    uint64_t tick = 0;   // when it began, in ticks since the program started
    double seconds = 0;  // since the section began
    double stands = 0;   // from its last change to the next change
    std::string kind;    // change, page, snapshot, menu
    std::string action;
    int words = 0;
    std::string texts;
};

struct TimelineResult {
    RunResult run;
    std::vector<TimelineRow> rows;
};

inline TimelineResult read_timeline(const std::string& data_file, std::vector<std::string> options) {
    TimelineResult t;
    RunOptions o;
    o.args = {"timeline", data_file, "--tsv"};
    o.args.insert(o.args.end(), options.begin(), options.end());
    t.run = run_program(out_dir() + "/vireo-data", o);
    std::istringstream in(t.run.out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("section\tpage\ttick\t", 0), 0u) << "no header: " << line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
        if (f.size() < 12) {
            ADD_FAILURE() << "not a row: " << line;
            continue;
        }
        TimelineRow r;
        r.section = std::stoi(f[0]);
        r.page = std::stoi(f[1]);
        r.tick = std::stoull(f[2]);
        r.seconds = std::stod(f[4]);
        r.stands = std::stod(f[6]);
        r.kind = f[7];
        r.action = f[8];
        r.words = std::stoi(f[11]);
        r.texts = f.size() > 12 ? f[12] : "";
        t.rows.push_back(r);
    }
    return t;
}
