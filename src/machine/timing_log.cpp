// The timing log: records formatted into a buffer of the process's own, written
// in large pieces at moments when the machine has time to spare.
#include "machine/timing_log.h"

#include "machine/log_file.h"

namespace {

LogFile log_file("timing log");

void put(char c) { log_file.put(c); }
void put(uint64_t v) { log_file.put(v); }
void put(const char* text) { log_file.put(text); }

}  // namespace

bool timing_log_open(const std::string& path, const char* clock, std::string& err) {
    if (!log_file.open(path, err)) return false;
    put("# VIREO timing log: T tick due delivered, W due end d|i, K word at, P at; timer periods of "
        "1193182 Hz since the start, ");
    put(clock), put('\n');
    return true;
}

void timing_log_close() { log_file.close(); }

bool timing_log_on() { return log_file.on(); }

void timing_log_tick(uint64_t tick, uint64_t due, uint64_t delivered) {
    if (!timing_log_on()) return;
    put("T "), put(tick), put(' '), put(due), put(' '), put(delivered), put('\n');
}

void timing_log_wait(uint64_t due, bool forever, uint64_t end, bool by_input) {
    if (!timing_log_on()) return;
    put("W ");
    if (forever) put('-');
    else put(due);
    put(' '), put(end), put(by_input ? " i\n" : " d\n");
}

void timing_log_key(uint16_t key_word, uint64_t at) {
    if (!timing_log_on()) return;
    put("K "), log_file.put_hex(key_word, 4), put(' '), put(at), put('\n');
}

void timing_log_present(uint64_t at) {
    if (timing_log_on()) put("P "), put(at), put('\n');
}

void timing_log_write_some() { log_file.write_some(); }
