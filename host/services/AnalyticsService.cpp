/*
 * Checks analytics events and user properties, keeps the accepted ones in memory and appends each
 * to a file as one JSON line. LogEvent and SetUserProperty hold mu_ from the check to the end of
 * write, so records from several threads get the same order in memory and in the file. refuse and
 * write rely on that lock and do not take it themselves. The file is opened by the first record,
 * and the first file error ends file output for the life of the object.
 */
#include "host/services/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace host::services {

namespace {

constexpr std::string_view kReserved[] = {"firebase_", "google_", "ga_"};

// Reports the first rule broken; the empty test must come first because name[0] is read later. The
// prefixes include the underscore and are case-sensitive: "ga_open" is refused, "gallery" passes.
bool checkName(std::string_view name, size_t maxLen, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return fail("empty");
    if (name.size() > maxLen) return fail("too long");
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name[0])) return fail("does not start with a letter");
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_')
            return fail("has a character other than letters, digits and '_'");
    }
    for (std::string_view p : kReserved) {
        if (name.starts_with(p)) return fail("starts with a reserved prefix");
    }
    return true;
}

const char* senderName(AnalyticsSender s) {
    return s == AnalyticsSender::Sdk ? "sdk" : "engine";
}

}  // namespace

AnalyticsService::AnalyticsService(std::filesystem::path file) : path_(std::move(file)) {}

bool AnalyticsService::IsValidEventName(std::string_view name, std::string* why) {
    return checkName(name, 40, why);
}

bool AnalyticsService::IsValidUserPropertyName(std::string_view name, std::string* why) {
    return checkName(name, 24, why);
}

bool AnalyticsService::refuse(std::string_view what, std::string_view name, const std::string& why) {
    // Names can be anything: keep only a printable, bounded form for the log.
    std::string shown;
    for (char c : name.substr(0, 64)) shown.push_back((c >= 0x20 && c < 0x7f) ? c : '?');
    // The insert succeeds only for a new name, which limits the log to one line per name. Events,
    // parameters and user properties share the set, and names alike in their first 256 bytes count
    // as one.
    if (refused_.insert(std::string(name.substr(0, 256))).second)
        engine::log::warning("analytics: " + std::string(what) + " name \"" + shown + "\" refused: " + why);
    return false;
}

bool AnalyticsService::LogEvent(AnalyticsSender sender, std::string_view name, const Params& params,
                                int64_t timeMs) {
    std::lock_guard lock(mu_);
    std::string why;
    if (!IsValidEventName(name, &why)) return refuse("event", name, why);
    AnalyticsRecord rec;
    rec.sender = sender;
    rec.name = std::string(name);
    rec.timeMs = timeMs;
    for (const auto& [key, value] : params) {
        if (!IsValidEventName(key, &why)) {
            // A bad parameter name costs only that parameter; the event is still recorded.
            refuse("parameter", key, why);
            continue;
        }
        const std::string* text = std::get_if<std::string>(&value);
        // Longer text is shortened, not refused. The limit counts bytes, so the cut may split a
        // UTF-8 character; the dump in write copes with that.
        if (text && text->size() > 100) {
            rec.params.emplace(key, text->substr(0, 100));
        } else {
            rec.params.emplace(key, value);
        }
    }
    write(rec);
    return true;
}

bool AnalyticsService::SetUserProperty(AnalyticsSender sender, std::string_view name, std::string_view value,
                                       int64_t timeMs) {
    std::lock_guard lock(mu_);
    std::string why;
    if (!IsValidUserPropertyName(name, &why)) return refuse("user property", name, why);
    if (value.size() > 36) return refuse("user property", name, "value over 36 characters");
    AnalyticsRecord rec;
    rec.sender = sender;
    rec.isUserProperty = true;
    rec.name = std::string(name);
    rec.value = std::string(value);
    rec.timeMs = timeMs;
    write(rec);
    return true;
}

void AnalyticsService::write(const AnalyticsRecord& rec) {
    // Memory comes first, so a record is kept whatever happens to the file below.
    records_.push_back(rec);
    if (records_.size() > kKeptRecords) records_.pop_front();
    if (path_.empty() || fileFailed_) return;
    if (!out_.is_open()) {
        // The file is only ever appended to: a large one is moved aside (replacing the older copy).
        std::error_code ec;
        // On an error such as a missing file, file_size returns the largest value, which would
        // pass the size test; hence the check of ec. The size is looked at only before opening, so
        // a file may grow past the limit during a run.
        if (std::filesystem::file_size(path_, ec) > kRotateBytes && !ec)
            std::filesystem::rename(path_, path_.string() + ".1", ec);
        out_.open(path_, std::ios::app | std::ios::binary);
        if (!out_) {
            fileFailed_ = true;
            engine::log::warning("analytics: cannot open " + path_.string() +
                                 "; records kept in memory only");
            return;
        }
    }
    nlohmann::ordered_json line;
    line["sender"] = senderName(rec.sender);
    line["kind"] = rec.isUserProperty ? "user_property" : "event";
    line["name"] = rec.name;
    if (rec.isUserProperty) {
        line["value"] = rec.value;
    } else {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& [key, value] : rec.params) {
            // A plain reference, as not every compiler lets a lambda capture a structured binding.
            const std::string& name = key;
            std::visit([&](const auto& v) { params[name] = v; }, value);
        }
        line["params"] = std::move(params);
    }
    line["time_ms"] = rec.timeMs;
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped. Invalid
    // UTF-8 becomes the replacement character; the default handler would throw instead.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing each line keeps it from being lost in the stream's buffer if the process dies, and
    // brings write errors to light for the test below.
    out_.flush();
    if (!out_) {
        fileFailed_ = true;
        engine::log::warning("analytics: writing " + path_.string() + " failed; records kept in memory only");
    }
}

std::deque<AnalyticsRecord> AnalyticsService::records() const {
    std::lock_guard lock(mu_);
    return records_;
}

std::set<std::string> AnalyticsService::refusedNames() const {
    std::lock_guard lock(mu_);
    return refused_;
}

}  // namespace host::services
