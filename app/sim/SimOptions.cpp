#include "app/sim/SimOptions.h"

#include <charconv>
#include <cstdlib>

#include "host/services/PlatformStandIns.h"

namespace qvapp {

namespace {
template <class T>
bool parse_number(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        double v = std::strtod(b, &end);
        if (end != e) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        auto [p, ec] = std::from_chars(b, e, out);
        return ec == std::errc() && p == e;
    }
}
}  // namespace

std::string sim_usage() {
    return "usage: quelvane-sim [--seed N] [--runs N] [--bot NAME] [--data-dir DIR] [--max-minutes M]\n"
           "                    [--script FILE] [--show-store] [--backend URL]\n"
           "                    [--country CC] [--language LL] [--ads-id ID] [--remote-config URL]\n"
           "                    [--ads-profile FILE] [--ads-config FILE] [--ads-trace FILE] "
           "[--skip-rewarded] [--no-splash]\n";
}

std::optional<SimOptions> parse_sim_options(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--show-store") {
            o.showStore = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, o.seed)) {
                error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--runs") {
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, o.runs) || o.runs < 1) {
                error = "--runs wants a whole number of at least 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--max-minutes") {
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, o.maxMinutes) || !(o.maxMinutes > 0)) {
                error = "--max-minutes wants a positive number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--bot") {
            if (!value(o.bot)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--ads-profile") {
            if (!value(o.adsProfile)) return std::nullopt;
        } else if (a == "--ads-trace") {
            if (!value(o.adsTrace)) return std::nullopt;
        } else if (a == "--ads-config") {
            if (!value(o.adsConfig)) return std::nullopt;
        } else if (a == "--no-splash") {
            o.splash = false;
        } else if (a == "--skip-rewarded") {
            o.skipRewarded = true;
        } else if (a == "--country" || a == "--language" || a == "--ads-id" || a == "--remote-config") {
            if (!value(v)) return std::nullopt;
            if (!host::services::PlatformStandIns::CheckOption(a, v, error)) return std::nullopt;
            (a == "--country"    ? o.country
             : a == "--language" ? o.language
             : a == "--ads-id"   ? o.adsId
                                 : o.remoteConfigUrl) = v;
        } else if (a == "--backend") {
            if (!value(o.backendUrl)) return std::nullopt;
            if (o.backendUrl.rfind("http://", 0) != 0 && o.backendUrl.rfind("https://", 0) != 0) {
                error = "--backend wants an http:// or https:// address, not '" + o.backendUrl + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace qvapp
