// Why a host could not be had, from its factory to the program's start.
#include "host/common/host_missing.h"

#include <utility>

namespace {

std::string missing_cause;

}  // namespace

void note_host_missing(const std::string& cause) { missing_cause = cause; }

std::string take_host_missing() {
    std::string cause = std::move(missing_cause);
    missing_cause.clear();
    return cause;
}
