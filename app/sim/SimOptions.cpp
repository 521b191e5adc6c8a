/*
 * Turns the simulator's argument list into one SimOptions value, or into an error text and no
 * value. A single pass picks a branch by option name, takes the next argument where a value is
 * needed and checks it on the spot, so the first bad argument ends the parse. Rules that join
 * several options wait until the pass is over, because options may come in any order. A repeated
 * option replaces its earlier value, except --buy, which adds to its list. The usage text repeats
 * the defaults and limits by hand, so a change to either has to be made in both places.
 */
#include "app/sim/SimOptions.h"

#include <charconv>
#include <cstdlib>

#include "host/services/PlatformStandIns.h"
#include "sim/SimBot.h"

namespace qvapp {

namespace {
// Reads the whole text as one number or answers false. Whole numbers go through from_chars, which
// takes no leading space or '+', takes '-' only for signed types, and reports a value too big for
// T as an error. On failure `out` may already hold the leading digits ("12x" leaves 12), so
// callers must drop it.
template <class T>
bool parse_number(const std::string& text, T& out) {
    // Needed for the strtod branch: on empty text its end pointer equals `e`, and the result would
    // pass as 0.
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        // strtod needs a terminating zero, which std::string::data() provides. It also reads forms
        // such as "1e2" and "nan", so range checks are left to the caller.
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

// Returned as text instead of printed, because main sends it to stdout for --help and to stderr
// after a bad argument.
std::string sim_usage() {
    return "usage: quelvane-sim [--seed N] [--runs N] [--bot tapper|idle] [--data-dir DIR] [--max-minutes "
           "M]\n"
           "                    [--script FILE] [--show-store] [--catalogue CC] [--no-splash]\n"
           "                    [--test-store [--test-store-profile FILE] [--buy ID[,ID...]] [--days N]]\n"
           "                    [--backend URL] [--remote-config URL] [--country CC] [--language LL]\n"
           "                    [--ads-id ID] [--ads-profile FILE] [--admob-profile FILE]\n"
           "                    [--ads-config FILE] [--ads-trace FILE] [--skip-rewarded]\n"
           "  --seed N            whole number of at least 0 (default 1); a seed on a fresh data folder\n"
           "                      plays the same runs every time\n"
           "  --runs N            runs to play, at least 1 (default 1)\n"
           "  --bot tapper|idle   tapper: taps enemies, buys upgrades, fires combos, watches ads, steers\n"
           "                      on foot; idle: only presses play and continue (default tapper)\n"
           "  --data-dir DIR      folder of the stored progress (default $XDG_DATA_HOME/quelvane)\n"
           "  --max-minutes M     game minutes, above 0, after which a run is left through the pause\n"
           "                      panel (default 30)\n"
           "  --script FILE       runs a script instead of the bot (at most one day of game time)\n"
           "  --show-store        prints the stored resources and levels and stops\n"
           "  --catalogue CC      prints the product list chosen for a country code as JSON and stops\n"
           "  --no-splash         skips the 3 s splash at start\n"
           "  --test-store        connects the host test store (never by default)\n"
           "  --test-store-profile FILE  its profile (JSON) instead of the built-in one\n"
           "  --buy ID[,ID...]    with --test-store: buys these catalogue ids and prints what they gave\n"
           "  --days N            with --test-store: local days, 0 to 3650, to let pass after buying\n"
           "  --backend URL       base of the backend event log, http(s), for example\n"
           "                      http://127.0.0.1:PORT/api (default none: events stay queued)\n"
           "  --remote-config URL address of the remote configuration document (https, or http on\n"
           "                      this machine; default none: the built-in values)\n"
           "  --country CC        country code the device reports (default none: the game asks and\n"
           "                      none comes); only a fresh data folder takes it\n"
           "  --language LL       the device's language (default the locale's)\n"
           "  --ads-id ID         the device's advertising identifier (default a random one)\n"
           "  --ads-profile FILE  profile of the simulated mediation SDK (JSON; default built in); it\n"
           "                      reports --country as its country when that is given\n"
           "  --admob-profile FILE  profile of the simulated in-house AdMob plugin (JSON; default\n"
           "                      built in)\n"
           "  --ads-config FILE   the three remote advertising keys as one JSON document\n"
           "  --ads-trace FILE    writes one JSON line per ad request (place, verdict, rule)\n"
           "  --skip-rewarded     the bot closes rewarded ads early instead of watching them\n"
           "exit codes: 0 done, 1 a run or the script failed, 2 a bad option\n";
}

// Expects the arguments without the program name. `error` is written only when the answer is
// empty.
std::optional<SimOptions> parse_sim_options(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop does not read it again as an option. `a` still
        // refers to the option itself, which the later messages rely on. The next argument is
        // taken whatever it looks like: "--script --seed" names a file called "--seed".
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
            // Parsing goes on after this, so a bad argument later in the line still ends in an
            // error instead of the help text.
            o.help = true;
        } else if (a == "--show-store") {
            o.showStore = true;
        } else if (a == "--test-store") {
            o.testStore = true;
        } else if (a == "--test-store-profile") {
            if (!value(o.testStoreProfile)) return std::nullopt;
            // Naming a profile switches the store on, so --test-store need not be given as well.
            o.testStore = true;
        } else if (a == "--buy") {
            if (!value(v)) return std::nullopt;
            // Cuts at commas and skips empty pieces. For "a,,b" the pieces are [0,1), [2,2) and
            // [3,4), so "a" and "b" are kept; then b = 5 passes the size 4 and the loop ends. The
            // <= lets a trailing comma give one last empty piece, which is skipped too.
            for (size_t b = 0, e; b <= v.size(); b = e + 1) {
                e = v.find(',', b);
                if (e == std::string::npos) e = v.size();
                if (e > b) o.buy.push_back(v.substr(b, e - b));
            }
            // Reached with an empty list by values such as "" or ",".
            if (o.buy.empty()) {
                error = "--buy wants catalogue ids separated by commas";
                return std::nullopt;
            }
        } else if (a == "--days") {
            if (!value(v)) return std::nullopt;
            // The range is looked at only after a successful parse. 0 is accepted and equals the
            // default, so it counts as not asking for days.
            if (!parse_number(v, o.days) || o.days < 0 || o.days > 3650) {
                error = "--days wants a whole number from 0 to 3650, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--catalogue") {
            if (!value(o.catalogue)) return std::nullopt;
            // An empty country code means the list was not asked for, so an explicit empty value
            // would otherwise be ignored without a word.
            if (o.catalogue.empty()) {
                error = "--catalogue wants a country code";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The field is unsigned, so "-1" already fails in parse_number and no range check is
            // needed.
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
            // Written as !(x > 0) because "nan" parses as a number: x <= 0 would be false for it
            // and let it through.
            if (!parse_number(v, o.maxMinutes) || !(o.maxMinutes > 0)) {
                error = "--max-minutes wants a positive number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--bot") {
            if (!value(o.bot)) return std::nullopt;
            // SimBot decides which names exist; the message and the usage text list them by hand
            // and must follow it.
            if (!Quelvane::SimBot::KnownKind(o.bot)) {
                error = "--bot wants tapper or idle, not '" + o.bot + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--ads-profile") {
            if (!value(o.adsProfile)) return std::nullopt;
        } else if (a == "--admob-profile") {
            if (!value(o.admobProfile)) return std::nullopt;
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
            // The check gets the option's name as well as its value, and the value is stored only
            // once it has passed. In the assignment below, --remote-config is the branch left
            // over, so another option added to this group needs a test of its own there or its
            // value would land in remoteConfigUrl.
            if (!host::services::PlatformStandIns::CheckOption(a, v, error)) return std::nullopt;
            (a == "--country"    ? o.country
             : a == "--language" ? o.language
             : a == "--ads-id"   ? o.adsId
                                 : o.remoteConfigUrl) = v;
        } else if (a == "--backend") {
            if (!value(o.backendUrl)) return std::nullopt;
            // rfind with position 0 compares only at the start of the text, so it means "starts
            // with". The match is case-sensitive, and an empty value is refused as well.
            if (o.backendUrl.rfind("http://", 0) != 0 && o.backendUrl.rfind("https://", 0) != 0) {
                error = "--backend wants an http:// or https:// address, not '" + o.backendUrl + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --test-store may stand after --buy or --days. main relies on
    // this rule: it dereferences its test store whenever there is something to buy or days to
    // pass.
    if ((!o.buy.empty() || o.days > 0) && !o.testStore) {
        error = "--buy and --days need --test-store";
        return std::nullopt;
    }
    return o;
}

}  // namespace qvapp
