#pragma once
// The engine's key-value preferences store: 32-bit integers, floats and strings by key, kept in one
// SQLite file ("prefs.db") in the data folder and mirrored in memory.
//
// Reads come from the mirror and never touch the file. Every write updates the mirror and commits
// one small transaction at once. The file runs in WAL mode with synchronous=NORMAL: a commit then
// only appends to the log file without an fsync, and the appended pages live in the operating
// system's page cache the moment the write call returns. Killing the process (even with SIGKILL)
// cannot take them back, so every committed value survives a crash of the game; only a power cut
// or kernel crash could lose the last commits, and even then the file stays consistent.
//
// SQLite's own automatic checkpoint is off (it would copy the log into the file, with fsyncs, in
// the middle of some write). A background thread with its own connection checkpoints instead, and
// the app calls checkpoint() at moments where a pause cannot be felt (end of a run, pause, quit).
//
// A store file that is not a database or fails its integrity check is renamed aside
// ("prefs.db.corrupt-<utc ms>", with its -wal and -shm) and a fresh one is started; nothing is
// ever deleted. A folder that cannot be used gives a store that lives in memory only.
//
// Main thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

// Tuning of the background checkpoints.
struct PreferencesOptions {
    // A checkpoint runs at least this often while the store is open.
    std::chrono::milliseconds checkpoint_period{2000};
    // A commit that leaves at least this many pages in the log wakes the checkpointer early.
    int wal_pages_wake = 256;
    // How long opening waits for another process that holds the file, in ms.
    int open_busy_ms = 2000;
};

class PreferencesStore {
public:
    // The kind of value an entry holds.
    enum class Kind : uint8_t { Int = 0, Float = 1, String = 2 };

    // Name of the store file inside the data folder.
    static constexpr const char* kFileName = "prefs.db";

    // Opens (creating when needed) kFileName in `folder`. Never fails: a folder that cannot be used
    // gives a memory-only store (see persistent()), with an error in the log.
    static std::unique_ptr<PreferencesStore> open(const std::filesystem::path& folder);
    // Same, with explicit checkpoint tuning.
    static std::unique_ptr<PreferencesStore> open(const std::filesystem::path& folder,
                                                  PreferencesOptions options);
    // A store that keeps its values in memory only.
    static std::unique_ptr<PreferencesStore> in_memory();

    // Closes the file (SQLite checkpoints it on the last close).
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The integer under `key`, or `def` when absent or stored as another kind.
    int32_t GetInt(std::string_view key, int32_t def) const;
    // The float under `key`, or `def` when absent or stored as another kind.
    float GetFloat(std::string_view key, float def) const;
    // The string under `key`, or `def` when absent or stored as another kind.
    std::string GetString(std::string_view key, std::string_view def) const;
    // Whether `key` holds a value of any kind.
    bool HasKey(std::string_view key) const;

    // Stores an integer under `key` (replacing a value of any kind) and commits it.
    void SetInt(std::string_view key, int32_t value);
    // Stores a float under `key` and commits it.
    void SetFloat(std::string_view key, float value);
    // Stores a string under `key` and commits it.
    void SetString(std::string_view key, std::string_view value);

    // Copies the write-ahead log into the database file now (PASSIVE; never waits for a lock).
    // For the end of a run, pause and quit. True when the whole log was copied.
    bool checkpoint();
    // Closes and opens the same folder again, rereading everything from the file (what the next
    // launch would see). A memory-only store keeps its values. Returns persistent().
    bool reopen();

    // Whether values reach a file (false: memory only).
    bool persistent() const { return db_ != nullptr; }
    // Number of keys held.
    size_t size() const { return mirror_.size(); }
    // The store file (empty for a store that never had a folder).
    const std::filesystem::path& file() const { return file_; }
    // Writes that could not be committed since the store was opened.
    uint64_t failed_writes() const { return failed_writes_; }
    // Completed background checkpoints (diagnostics and tests).
    uint64_t background_checkpoints() const;

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    enum class OpenResult { Ok, Corrupt, Unavailable };

    PreferencesStore() = default;
    void open_folder(const std::filesystem::path& folder);
    OpenResult open_file(std::string& why);
    bool load_rows(sqlite3* db, std::string& why, OpenResult& kind);
    void load_read_only();
    bool move_aside();
    void close_file();
    void commit(std::string_view key, const Value& value);
    void note_write_result(int rc);
    static int on_wal_commit(void* self, sqlite3* db, const char* name, int pages);

    PreferencesOptions options_;
    std::filesystem::path folder_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mirror_;
    uint64_t failed_writes_ = 0;
    bool write_failing_ = false;
};

}  // namespace engine
