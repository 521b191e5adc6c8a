/*
 * Turns a script into a list of commands and plays it against a host, frame by frame. Parsing
 * stops at the first bad line and then yields no commands at all. While playing, `next_` stands
 * just past the command started last, and three things can hold the script: a wait in game time,
 * an until in game time, and a settle in wall time. Each update lowers the wait, checks the two
 * other holds, then runs commands until one holds again. A command that fails is counted and
 * logged, and the script goes on.
 */
#include "sim/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "engine/log/Log.h"
#include "engine/resources/FileText.h"

namespace Quelvane {

namespace {

// Carriage returns count as blanks, so scripts with Windows line ends parse the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole text must be one finite number. `std::from_chars` also accepts "inf" and "nan", which
// would make a wait endless or break the comparisons, so they are refused. `out` changes only on
// success.
bool number(std::string_view s, double& out) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Splits off the first word.
std::string_view word(std::string_view& rest) {
    // Only the ends of the remainder are trimmed: after "press Canvas/My Button" the rest is
    // "Canvas/My Button", so paths may hold spaces inside.
    rest = trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return w;
}

}  // namespace

std::optional<std::vector<ScriptRunner::Command>> ScriptRunner::Parse(std::string_view text,
                                                                      std::string& error) {
    using Kind = Command::Kind;
    std::vector<Command> out;
    int line = 0;
    // The second condition lets an empty text through once, where it counts as a blank line; the
    // result is an empty list and not an error.
    while (!text.empty() || line == 0) {
        ++line;
        size_t end = text.find('\n');
        std::string_view rest = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Returns `std::nullopt`, so `return bad(...)` both fills `error` and ends the parse.
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(line) + ": " + why;
            return std::nullopt;
        };
        if (rest.empty() || rest.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        std::string_view verb = word(rest);
        Command c;
        c.line = line;
        if (verb == "press") {
            if (rest.empty()) return bad("press needs a widget path");
            c.kind = Kind::Press;
            c.text = std::string(rest);
        } else if (verb == "wait") {
            std::string_view s = word(rest);
            if (!number(s, c.value) || c.value < 0 || !rest.empty())
                return bad("wait needs a number of seconds");
            c.kind = Kind::Wait;
        } else if (verb == "settle") {
            std::string_view s = word(rest);
            if (!number(s, c.value) || c.value < 0 || !rest.empty())
                return bad("settle needs a number of seconds");
            c.kind = Kind::Settle;
        } else if (verb == "until") {
            // Only the first word is the time; everything after it is the path.
            std::string_view s = word(rest);
            if (!number(s, c.value) || c.value < 0 || rest.empty())
                return bad("until needs a number of seconds and a path");
            c.kind = Kind::Until;
            c.text = std::string(rest);
        } else if (verb == "tap") {
            // The two initialisers run from left to right, so the first word becomes x and the
            // second y.
            std::string_view xs = word(rest), ys = word(rest);
            if (!number(xs, c.value) || !number(ys, c.value2) || !rest.empty())
                return bad("tap needs x and y in pixels");
            c.kind = Kind::Tap;
        } else if (verb == "clock") {
            std::string_view s = word(rest);
            // Three characters are the least that leave something between the plus and the h. For
            // "+24h" the middle is `substr(1, 2)`, "24"; "+1.5h" gives 1.5, and "+-5h" is refused
            // as negative.
            if (s.size() < 3 || s.front() != '+' || s.back() != 'h' ||
                !number(s.substr(1, s.size() - 2), c.value) || c.value < 0 || !rest.empty())
                return bad("clock needs +<hours>h, like +24h");
            c.kind = Kind::Clock;
        } else if (verb == "key") {
            std::string_view s = word(rest);
            if (s.empty() || !rest.empty()) return bad("key needs one key name");
            c.kind = Kind::Key;
            c.text = std::string(s);
        } else if (verb == "screenshot") {
            if (rest.empty()) return bad("screenshot needs a file path");
            c.kind = Kind::Screenshot;
            c.text = std::string(rest);
        } else if (verb == "focus") {
            std::string_view s = word(rest);
            if ((s != "lost" && s != "back") || !rest.empty()) return bad("focus needs lost or back");
            c.kind = Kind::Focus;
            c.value = s == "back" ? 1 : 0;
        } else if (verb == "dump") {
            if (!rest.empty()) return bad("dump takes nothing more");
            c.kind = Kind::Dump;
        } else {
            return bad("unknown command \"" + std::string(verb) + "\"");
        }
        out.push_back(std::move(c));
        if (text.empty()) break;
    }
    return out;
}

std::optional<std::vector<ScriptRunner::Command>> ScriptRunner::Load(const std::filesystem::path& path,
                                                                     std::string& error) {
    std::optional<std::string> text = engine::FileText::read(path, error);
    if (!text) return std::nullopt;
    return Parse(*text, error);
}

ScriptRunner::ScriptRunner(std::vector<Command> commands) : commands_(std::move(commands)) {}

// Call once per frame. A negative, infinite or NaN `seconds` counts as no time passed.
void ScriptRunner::update(double seconds, Host& host) {
    using Kind = Command::Kind;
    const double dt = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    // May drop below zero on purpose: the overshoot is taken off a wait that starts in this same
    // update. With 0.1 s left and a 0.3 s frame it becomes -0.2, and a following "wait 1" then
    // holds for 0.8 s, so frame lengths do not add up to a drift.
    wait_ -= dt;
    if (settling_) {
        // The holding command was already stepped past when it started, so it is found at `next_ -
        // 1`.
        const Command& c = commands_[next_ - 1];
        if (!host.busy()) {
            settling_ = false;
        } else if (std::chrono::steady_clock::now() >= settleDeadline_) {
            settling_ = false;
            ++failures_;
            engine::log::warning("script line " + std::to_string(c.line) +
                                 ": network work still in flight after " + std::to_string(c.value) + " s");
        } else {
            // Real time for the network: about one frame of it per frame.
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(dt, 0.05)));
            // Time spent under a hold must not be saved up as credit, or a later wait would end
            // too early.
            if (wait_ < 0) wait_ = 0;
            return;
        }
    }
    if (waitingFor_) {
        const Command& c = commands_[next_ - 1];
        // Checked before the time is lowered, so an object that appears in the very frame the time
        // runs out still counts as shown.
        if (host.shown(c.text)) {
            // The small margin absorbs rounding: 0.3 less three frames of 0.1 leaves about -3e-17,
            // which would otherwise count as time over.
            waitingFor_ = false;
        } else if ((untilLeft_ -= dt) < -1e-9) {
            waitingFor_ = false;
            ++failures_;
            engine::log::warning("script line " + std::to_string(c.line) + ": " + c.text +
                                 " did not show within " + std::to_string(static_cast<int>(c.value)) + " s");
        } else {
            if (wait_ < 0) wait_ = 0;
            return;
        }
    }
    // Runs as many commands as fit into this frame; a press, a key and a screenshot in a row all
    // happen in one update. A wait that leaves time over, an until or a settle ends the loop.
    while (!waitingFor_ && !settling_ && wait_ <= 1e-9 && next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        bool ok = true;
        switch (c.kind) {
            case Kind::Wait:
                // Added and not assigned, to keep the overshoot from the previous wait.
                wait_ += c.value;
                break;
            case Kind::Press:
                ok = host.press(c.text);
                break;
            case Kind::Tap:
                ok = host.tap(static_cast<float>(c.value), static_cast<float>(c.value2));
                break;
            case Kind::Clock:
                ok = host.advanceClock(c.value);
                break;
            case Kind::Key:
                ok = host.key(c.text);
                break;
            case Kind::Screenshot:
                ok = host.screenshot(c.text);
                break;
            case Kind::Dump:
                ok = host.dump();
                break;
            case Kind::Focus:
                ok = host.focus(c.value > 0.5);
                break;
            case Kind::Settle:
                // With nothing in flight the command is over at once and the next one runs in the
                // same frame.
                if (host.busy()) {
                    settling_ = true;
                    settleDeadline_ = std::chrono::steady_clock::now() +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(c.value));
                }
                break;
            case Kind::Until:
                // The limit starts at its full value and is first lowered in the next update.
                if (!host.shown(c.text)) {
                    waitingFor_ = true;
                    untilLeft_ = c.value;
                }
                break;
        }
        if (!ok) {
            ++failures_;
            engine::log::warning("script line " + std::to_string(c.line) + ": the command did not work");
        }
    }
    // Drops overshoot that no wait has used, for example after the last command or when an until
    // has just begun.
    if (wait_ < 0) wait_ = 0;
}

}  // namespace Quelvane
