// Fuzz target of the simulated mediation SDK's profile reader (a file given on the command line).
// Beyond "never crash", it checks what the reader promises of an accepted profile: every rate in
// [0, 1], every range ordered, every format with a demand source of positive weight, and each
// country's formats just as checked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "host/adnet/AdProfile.h"

namespace {

using fuzzing::check;

void checkFormat(const host::adnet::FormatProfile& f) {
    for (double rate : {f.fill, f.displayFailure, f.clickRate, f.rewardCompletion})
        check(rate >= 0 && rate <= 1);
    check(f.latencyMinMs >= 0 && f.latencyMinMs <= f.latencyMaxMs);
    check(f.revenueMin >= 0 && f.revenueMin <= f.revenueMax);
    check(f.viewMinSeconds >= 0 && f.viewMinSeconds <= f.viewMaxSeconds);
    check(f.countdownSeconds >= 0 && f.expireSeconds > 0 && f.refreshSeconds > 0);
    double total = 0;
    for (const auto& [name, w] : f.sources) {
        check(!name.empty() && w >= 0);
        total += w;
    }
    check(total > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    std::string error;
    auto p =
        host::adnet::AdProfile::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!p) {
        check(!error.empty());
        return 0;
    }
    check(p->initMinMs <= p->initMaxMs && !p->country.empty());
    for (const auto& f : p->formats) checkFormat(f);
    for (const auto& [code, formats] : p->countries)
        for (const auto& f : formats) checkFormat(f);
    return 0;
}
