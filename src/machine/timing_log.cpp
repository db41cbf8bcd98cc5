// The timing log: records formatted into a buffer of the log's own, written
// in large pieces at moments when the machine has time to spare.
#include "machine/timing_log.h"

bool TimingLog::open(const std::string& path, const char* clock, std::string& err) {
    if (!file_.open(path, err)) return false;
    file_.put("# VIREO timing log: T tick due delivered, W due end d|i, K word at, P at; timer "
              "periods of 1193182 Hz since the start, ");
    file_.put(clock), file_.put('\n');
    return true;
}

void TimingLog::tick(uint64_t tick, uint64_t due, uint64_t delivered) {
    if (!on()) return;
    file_.put("T "), file_.put(tick), file_.put(' '), file_.put(due), file_.put(' ');
    file_.put(delivered), file_.put('\n');
}

void TimingLog::wait(uint64_t due, bool forever, uint64_t end, bool by_input) {
    if (!on()) return;
    file_.put("W ");
    if (forever) file_.put('-');
    else file_.put(due);
    file_.put(' '), file_.put(end), file_.put(by_input ? " i\n" : " d\n");
}

void TimingLog::key(uint16_t key_word, uint64_t at) {
    if (!on()) return;
    file_.put("K "), file_.put_hex(key_word, 4), file_.put(' '), file_.put(at), file_.put('\n');
}

void TimingLog::present(uint64_t at) {
    if (on()) file_.put("P "), file_.put(at), file_.put('\n');
}
