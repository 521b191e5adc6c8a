/*
 * Keeps typed key-value preferences in a map in memory, mirror_, and writes each change through to
 * an SQLite table. Reads are answered from the map alone; a setter changes the map first and then
 * upserts one row, so a failed write still leaves the new value readable for the session. Opening
 * checks the file before writing to it, moves a damaged or foreign one aside and tries once more,
 * and otherwise falls back to memory only. In that state db_ and upsert_ are null, which is what
 * the write path tests. Commits only append to the write-ahead log; copying it into the main file
 * is left to the checkpointer, to checkpoint() and to the closing of the connection.
 */
#include "engine/prefs/PreferencesStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/WalCheckpointer.h"

namespace engine {

namespace {

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with. load_rows() relies on that when it compares the column's type with kind.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
// Kind and value are replaced together, so a key that changes from one type to another never keeps
// the old kind beside the new value.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// How long a write waits for a lock before it is counted as failed.
constexpr int kWriteBusyMs = 100;
// The log file is cut back to this size whenever it restarts after a full checkpoint.
constexpr const char* kJournalLimit = "PRAGMA journal_size_limit=1048576";

// Extended codes carry the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool is_corruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The connection's message describes its latest call, so this must run before another call on it
// and before it is closed. Without a connection only the general text for the code is available.
std::string error_text(sqlite3* db, int rc) {
    if (db) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Runs one statement and answers the text of the first column of its first row.
int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text is fetched before its length, so the length is that of the UTF-8 form. A NULL
        // column gives a length of 0 and an empty string.
        out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // A statement without rows counts as success with empty text, so callers must compare the
        // text as well as the code.
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int64_t wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    // += joins without a path separator, so "prefs" and "-wal" give "prefs-wal", where / would
    // give a file inside a folder.
    out += std::string(suffix);
    return out;
}

}  // namespace

std::unique_ptr<PreferencesStore> PreferencesStore::open(const std::filesystem::path& folder) {
    return open(folder, PreferencesOptions{});
}

// Never returns null. When the file cannot be used the caller still gets a working store, one that
// holds its values in memory.
std::unique_ptr<PreferencesStore> PreferencesStore::open(const std::filesystem::path& folder,
                                                         PreferencesOptions options) {
    std::unique_ptr<PreferencesStore> store(new PreferencesStore());
    store->options_ = options;
    store->open_folder(folder);
    return store;
}

// folder_, db_ and upsert_ stay empty here, so setters touch only the map and reopen() returns
// false.
std::unique_ptr<PreferencesStore> PreferencesStore::in_memory() {
    return std::unique_ptr<PreferencesStore>(new PreferencesStore());
}

PreferencesStore::~PreferencesStore() {
    close_file();
}

void PreferencesStore::open_folder(const std::filesystem::path& folder) {
    folder_ = folder;
    file_ = folder / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The result of create_directories() is not used; what counts is whether a directory is there
    // afterwards, which also covers one that already existed.
    if (!std::filesystem::is_directory(folder, ec)) {
        log::error("prefs: folder " + folder.string() +
                   " cannot be used; preferences are kept in memory only and will be lost at exit");
        return;
    }

    std::string why;
    OpenResult result = open_file(why);
    // Only a corrupt result leads to a move and a second try. A locked or unwritable file stays
    // where it is, since its contents may be good. If the second try fails in any way, the branch
    // below takes over, so there is no loop.
    if (result == OpenResult::Corrupt) {
        log::error("prefs: store file " + file_.string() + " is unreadable (" + why +
                   "); moving it aside and starting with defaults");
        if (!move_aside()) {
            log::error(
                "prefs: the unreadable store could not be moved aside; preferences are kept in memory "
                "only and the file is left as it is");
            return;
        }
        why.clear();
        result = open_file(why);
    }
    if (result != OpenResult::Ok) {
        log::error("prefs: store file " + file_.string() + " cannot be opened for writing (" + why +
                   "); preferences are kept in memory only and will be lost at exit");
        load_read_only();
        return;
    }
    // Created last, once the file is known to be in WAL mode. Commits before this point find
    // checkpointer_ null in on_wal_commit().
    checkpointer_ = std::make_unique<WalCheckpointer>(file_, options_.checkpoint_period);
}

// Works on local handles and publishes them to db_ and upsert_ only at the end, so a failure at
// any step leaves both members null. The failure kind decides what open_folder() does next:
// Corrupt moves the file aside, Unavailable leaves it alone.
PreferencesStore::OpenResult PreferencesStore::open_file(std::string& why) {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // Shared way out. Both SQLite calls accept null, so it serves every step, and the map is
    // cleared because load_rows() may have filled part of it before failing.
    auto fail = [&](OpenResult kind, std::string text) {
        why = std::move(text);
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
        mirror_.clear();
        return kind;
    };
    auto fail_rc = [&](int rc, const char* step) {
        // The message is built as an argument, before fail() closes the connection it is read
        // from.
        return fail(is_corruption(rc) ? OpenResult::Corrupt : OpenResult::Unavailable,
                    std::string(step) + ": " + error_text(db, rc));
    };

    // NOMUTEX leaves out SQLite's own lock on the connection, so calls that reach the database
    // through this store must not overlap between threads.
    int rc = sqlite3_open_v2(file_.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a connection even when opening fails; it holds the message and
    // must still be closed, which fail_rc() does.
    if (rc != SQLITE_OK) return fail_rc(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options_.open_busy_ms);
    // Everything is checked before anything is written: a file that turns out to be damaged or
    // foreign is moved aside exactly as it was found. Until then, closing must not checkpoint a
    // log into the file (or delete the log).
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string text;
    rc = query_text(db, "PRAGMA integrity_check", text);
    if (rc != SQLITE_OK) return fail_rc(rc, "integrity check");
    // A sound file answers with the single row "ok". Otherwise the first row describes a problem
    // and goes into the log text.
    if (text != "ok") return fail(OpenResult::Corrupt, "integrity check: " + text);
    rc = query_text(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", text);
    if (rc != SQLITE_OK) return fail_rc(rc, "schema");
    OpenResult kind = OpenResult::Ok;
    // Skipped when the count is "0": a new file has no table, and selecting from it would give
    // SQLITE_ERROR, which load_rows() reports as corruption.
    if (text != "0" && !load_rows(db, why, kind)) return fail(kind, why);

    // The contents are accepted now, so the normal checkpoint on close is allowed again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    rc = query_text(db, "PRAGMA journal_mode=WAL", text);
    if (rc != SQLITE_OK) return fail_rc(rc, "journal mode");
    // SQLite reports a refused mode by answering with the mode still in force, not with an error
    // code, so the text has to be checked.
    if (text != "wal") return fail(OpenResult::Unavailable, "write-ahead log refused, journal mode " + text);
    // The commits this store relies on: see the header for why NORMAL is enough in WAL mode.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // With automatic checkpoints off, a commit never stops to copy the log into the main file.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = query_text(db, kJournalLimit, text);
    if (rc != SQLITE_OK) return fail_rc(rc, "settings");

    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail_rc(rc, "create table");

    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc != SQLITE_OK) {
        // The table exists but has another shape: a file of some other program.
        return fail((rc & 0xff) == SQLITE_ERROR ? OpenResult::Corrupt : OpenResult::Unavailable,
                    "prepare write: " + error_text(db, rc));
    }
    // Opening used the wait from the options; from here on a setter blocks for at most about this
    // long on another connection's lock.
    sqlite3_busy_timeout(db, kWriteBusyMs);
    db_ = db;
    upsert_ = upsert;
    sqlite3_wal_hook(db_, &PreferencesStore::on_wal_commit, this);
    return OpenResult::Ok;
}

// Fills mirror_ from the table. Rows that do not fit are counted and skipped, while a failing read
// returns false with kind and why set; mirror_ may then hold some rows, and both callers clear it.
bool PreferencesStore::load_rows(sqlite3* db, std::string& why, OpenResult& kind) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // "no such column" and the like: the table belongs to something else.
        kind = (is_corruption(rc) || (rc & 0xff) == SQLITE_ERROR) ? OpenResult::Corrupt
                                                                  : OpenResult::Unavailable;
        why = "read: " + error_text(db, rc);
        return false;
    }
    size_t ignored = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!k) {
            ++ignored;
            continue;
        }
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int stored_kind = sqlite3_column_int(stmt, 1);
        // Asked before the value is read, because SQLite leaves the type undefined once a column
        // has been converted.
        const int type = sqlite3_column_type(stmt, 2);
        if (stored_kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            // An integer outside 32 bits is skipped rather than narrowed: 2147483648 would
            // otherwise turn into -2147483648.
            if (v < INT32_MIN || v > INT32_MAX) {
                ++ignored;
                continue;
            }
            mirror_.insert_or_assign(std::move(key), Value{std::in_place_index<0>, static_cast<int32_t>(v)});
        } else if (stored_kind == static_cast<int>(Kind::Float) &&
                   (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // Whole numbers stored as integers are accepted too. Values written by commit() were
            // floats widened to double, so narrowing them back gives the same float.
            mirror_.insert_or_assign(
                std::move(key),
                Value{std::in_place_index<1>, static_cast<float>(sqlite3_column_double(stmt, 2))});
        } else if (stored_kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
            const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            // The explicit byte count keeps zero bytes inside the string, which a plain C string
            // would cut off.
            mirror_.insert_or_assign(
                std::move(key),
                Value{std::in_place_index<2>,
                      std::string(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)))});
        } else {
            ++ignored;
        }
    }
    // The loop also ends on an error, so only SQLITE_DONE proves that every row was seen.
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        kind = is_corruption(rc) ? OpenResult::Corrupt : OpenResult::Unavailable;
        why = "read: " + error_text(db, rc);
    }
    sqlite3_finalize(stmt);
    if (ok && ignored > 0) {
        log::warning(
            "prefs: " + std::to_string(ignored) +
            " stored entries of an unknown form were ignored (they stay in the file until rewritten)");
    }
    return ok;
}

// Gives the session its saved values when the file cannot be opened for writing. The connection is
// closed again and db_ stays null, so later changes reach only the map.
void PreferencesStore::load_read_only() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string why;
    OpenResult kind = OpenResult::Ok;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, options_.open_busy_ms);
        if (load_rows(db, why, kind)) {
            log::info("prefs: read " + std::to_string(mirror_.size()) +
                      " stored values; changes of this session will not be kept");
        } else {
            mirror_.clear();
        }
    }
    sqlite3_close_v2(db);
}

bool PreferencesStore::move_aside() {
    std::error_code ec;
    const std::string stamp = ".corrupt-" + std::to_string(wall_clock_ms());
    std::filesystem::path target = with_suffix(file_, stamp);
    // If the name is taken, "-1", "-2" and so on are added until a free one is found, so an
    // earlier set-aside file is not overwritten.
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = with_suffix(file_, stamp + "-" + std::to_string(n));

    std::filesystem::rename(file_, target, ec);
    if (ec) {
        log::error("prefs: cannot rename " + file_.string() + " to " + target.string() + ": " + ec.message());
        return false;
    }
    // The log and index files belong to the old file; a fresh file must not pick them up.
    for (const char* part : {"-wal", "-shm"}) {
        const auto from = with_suffix(file_, part);
        if (!std::filesystem::exists(from, ec)) continue;
        // SQLite finds a log by the database's name plus "-wal". Renaming it to match the new name
        // keeps the set-aside database and its log together.
        std::filesystem::rename(from, with_suffix(target, part), ec);
        if (ec) {
            log::error("prefs: cannot move " + from.string() + " aside: " + ec.message());
            // Failing here keeps open_folder() from creating a new database beside a log that
            // belongs to the old one.
            return false;
        }
    }
    log::error("prefs: the unreadable store was moved to " + target.string() +
               " and is kept there untouched");
    return true;
}

// The checkpointer goes first, while the connection is still open. The statement is finalized
// before sqlite3_close_v2(), which would otherwise keep the connection alive until its last
// statement is gone. The pointers are nulled, so a second call, as from the destructor after a
// failed reopen(), does nothing.
void PreferencesStore::close_file() {
    checkpointer_.reset();
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Starts over from the file: values that never reached it are dropped with the map, and the
// failure count begins again at 0.
bool PreferencesStore::reopen() {
    if (folder_.empty()) return false;
    close_file();
    mirror_.clear();
    failed_writes_ = 0;
    write_failing_ = false;
    open_folder(folder_);
    return persistent();
}

bool PreferencesStore::checkpoint() {
    if (!db_) return false;
    int wal_frames = 0;
    int copied = 0;
    // PASSIVE copies what it can without waiting for readers or writers, so it may succeed and
    // still leave part of the log behind.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &wal_frames, &copied);
    if (rc != SQLITE_OK) {
        // BUSY: the background thread is checkpointing right now, which does the same work.
        if ((rc & 0xff) != SQLITE_BUSY)
            log::warning(std::string("prefs: checkpoint failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    // True only if the whole log was copied: 12 frames with 9 copied gives false, though nothing
    // went wrong.
    return wal_frames == copied;
}

uint64_t PreferencesStore::background_checkpoints() const {
    return checkpointer_ ? checkpointer_->completed() : 0;
}

// There is no conversion between types: after SetFloat("x", 2.0f), GetInt("x", 7) returns 7. The
// other getters treat a value of another type the same way, as if the key were absent.
int32_t PreferencesStore::GetInt(std::string_view key, int32_t def) const {
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return def;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float PreferencesStore::GetFloat(std::string_view key, float def) const {
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view def) const {
    auto it = mirror_.find(key);
    if (it != mirror_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(def);
}

// True for a value of any type, so a key can exist while a getter of another type still returns
// its default.
bool PreferencesStore::HasKey(std::string_view key) const {
    return mirror_.find(key) != mirror_.end();
}

// The key string is built only for a new key. Writing an existing key replaces its value even if
// it held another type, and an unchanged value is written to the file again as well.
void PreferencesStore::SetInt(std::string_view key, int32_t value) {
    auto it = mirror_.find(key);
    if (it == mirror_.end()) {
        it = mirror_.emplace(std::string(key), Value{std::in_place_index<0>, value}).first;
    } else {
        it->second.emplace<0>(value);
    }
    commit(key, it->second);
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    auto it = mirror_.find(key);
    if (it == mirror_.end()) {
        it = mirror_.emplace(std::string(key), Value{std::in_place_index<1>, value}).first;
    } else {
        it->second.emplace<1>(value);
    }
    commit(key, it->second);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    auto it = mirror_.find(key);
    if (it == mirror_.end()) {
        it = mirror_.emplace(std::string(key), Value{std::in_place_index<2>, std::string(value)}).first;
    } else if (auto* s = std::get_if<std::string>(&it->second)) {
        s->assign(value);  // reuses the old capacity
    } else {
        // The entry held a number, so there is no string to reuse and the alternative itself is
        // switched.
        it->second.emplace<2>(value);
    }
    commit(key, it->second);
}

// Writes one entry with the prepared upsert, as a transaction of its own. Text is bound with
// SQLITE_STATIC, meaning SQLite keeps only the pointers, so key and value must stay unchanged
// until the bindings are cleared below.
void PreferencesStore::commit(std::string_view key, const Value& value) {
    if (!upsert_) return;
    if (key.size() > INT_MAX) {
        note_write_result(SQLITE_TOOBIG);
        return;
    }
    // SQLite reads a null text pointer as SQL NULL; an empty key or string must stay text.
    sqlite3_bind_text(upsert_, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
    // The variant's index is what the file stores as kind: 0 for an int, 1 for a float, 2 for a
    // string. load_rows() compares it with Kind, so reordering the alternatives would make
    // existing files unreadable.
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<int32_t>(&value)) {
        rc = sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        rc = sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        // The length is passed as an int, so a longer string is refused here before the cast could
        // change it.
        rc = s.size() > INT_MAX
                 ? SQLITE_TOOBIG
                 : sqlite3_bind_text(upsert_, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    // A failed value bind skips the step, so the row is not written with a missing value. On
    // success rc becomes SQLITE_DONE, the one code note_write_result() accepts.
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    // Runs after failures too: the statement must be reset before it can be bound again, and a
    // finished reset lets go of its locks.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    note_write_result(rc);
}

void PreferencesStore::note_write_result(int rc) {
    if (rc == SQLITE_DONE) {
        if (write_failing_) {
            write_failing_ = false;
            log::info("prefs: writes reach the file again (" + std::to_string(failed_writes_) +
                      " failed so far; those values live in memory only until written again)");
        }
        return;
    }
    // Counts every failure since opening, across runs. Three failures in a row give one error line
    // and a count of 3; the next success logs that count without resetting it.
    ++failed_writes_;
    if (!write_failing_) {
        // Logged once per run of failures, so a full disk cannot flood the log every frame.
        write_failing_ = true;
        log::error("prefs: a value could not be written to " + file_.string() + " (" + error_text(db_, rc) +
                   "); it is kept in memory for this session");
    }
}

// SQLite calls this after each commit in WAL mode, on the committing thread, with the store that
// open_file() registered. It only wakes the checkpointer, so the setter does not pay for the
// copying.
int PreferencesStore::on_wal_commit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<PreferencesStore*>(self);
    // pages is the log's total size, not the size of this commit, so each commit at or above the
    // threshold wakes the checkpointer again until the log starts over.
    if (store->checkpointer_ && pages >= store->options_.wal_pages_wake) store->checkpointer_->wake();
    // Any other code would be passed back as the result of the statement that committed, and
    // commit() would count a stored value as failed.
    return SQLITE_OK;
}

}  // namespace engine
