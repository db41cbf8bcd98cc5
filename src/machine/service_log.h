// The service log, for tests: the services the program called, in order
// ("int15 4503", "int5F 00 A0", "setvect 1C hook"), recorded only from the
// moment a test asks for it. It keeps at most LIMIT calls: the display front
// asks the machine at every drawing call, so a long run would otherwise grow it
// for ever. When it is full the older half is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ServiceLog {
    static constexpr size_t LIMIT = 4096;

    bool on = false;  // only a test that asks for the log pays for it
    std::vector<std::string> calls;

    // Empties the log and records every service called from now on.
    void start() {
        calls.clear();
        on = true;
    }
    void add(const std::string& call) {
        if (!on) return;
        if (calls.size() >= LIMIT) calls.erase(calls.begin(), calls.begin() + LIMIT / 2);
        calls.push_back(call);
    }
};
