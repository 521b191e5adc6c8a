#pragma once
// Scripts that drive the game like a player, one command a line:
//   press <widget path>     a tap at the centre of a button ("Canvas/Screens/MainUI/BtnPlay")
//   wait <seconds>          lets the game run on
//   until <seconds> <path>  lets the game run until the object at the path is shown (fails after <seconds>)
//   tap <x> <y>             a tap at a screen point (pixels)
//   clock +<hours>h         moves the wall clock forward
//   key <name>              presses and releases a key (escape, space, w, a, s, d, left, right, up, down)
//   screenshot <path>       writes the current frame as PNG
//   dump                    prints the game's state
//   settle <seconds>        lets the game run until no network work is in flight (fails after
//                           <seconds> of wall time)
//   focus lost | focus back the app leaves the foreground or comes back (as the window's focus)
// Blank lines and lines starting with '#' are skipped. Parse errors name their line.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quelvane {

class ScriptRunner {
public:
    // One command of a script.
    struct Command {
        enum class Kind { Press, Wait, Tap, Clock, Key, Screenshot, Dump, Until, Settle, Focus };
        Kind kind = Kind::Wait;
        // Widget path, key name or file path.
        std::string text;
        // Seconds to wait (at most, for until), hours of clock, the tap's x, or 1 for focus back.
        double value = 0;
        // The tap's y.
        double value2 = 0;
        // Line in the script (from 1).
        int line = 0;
    };

    // What the commands act on (the program or a test).
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool press(const std::string& path) = 0;
        virtual bool tap(float x, float y) = 0;
        virtual bool advanceClock(double hours) = 0;
        virtual bool key(const std::string& name) = 0;
        virtual bool screenshot(const std::string& path) = 0;
        virtual bool dump() = 0;
        // Whether the object at a path from the scene's roots exists and is active in the hierarchy.
        virtual bool shown(const std::string& path) = 0;
        // Whether network work (web requests, event-log deliveries) is in flight.
        virtual bool busy() { return false; }
        // The app lost focus (false) or got it back (true): the life-cycle messages of the phone.
        virtual bool focus(bool /*back*/) { return false; }
    };

    // The commands of a script text; none, with `error` as "line N: ...", when a line is bad.
    static std::optional<std::vector<Command>> Parse(std::string_view text, std::string& error);
    // The same for a file; none when it cannot be read or parsed.
    static std::optional<std::vector<Command>> Load(const std::filesystem::path& path, std::string& error);

    explicit ScriptRunner(std::vector<Command> commands);

    // Runs every command due after `seconds` more of game time (waits count it down).
    void update(double seconds, Host& host);
    // Whether every command has run.
    bool finished() const { return next_ >= commands_.size() && wait_ <= 0 && !waitingFor_ && !settling_; }
    // Commands whose action failed (each logged with its line).
    int failures() const { return failures_; }
    // Commands run so far.
    size_t done() const { return next_; }
    // The line of the command the script is at (the last one started), 0 before the first.
    int currentLine() const { return next_ > 0 ? commands_[next_ - 1].line : 0; }

private:
    std::vector<Command> commands_;
    size_t next_ = 0;
    double wait_ = 0;
    // An until command is holding the script; the game time it has left.
    bool waitingFor_ = false;
    double untilLeft_ = 0;
    // A settle command is holding the script until this wall-clock moment.
    bool settling_ = false;
    std::chrono::steady_clock::time_point settleDeadline_;
    int failures_ = 0;
};

}  // namespace Quelvane
