/*
 * Keeps the posted events in one SQLite table and reads them back as JSON. Open must succeed
 * before the other calls, which all use its connection. That connection is opened without SQLite's
 * own locking, so each method holds the store's mutex throughout. Duplicates are left to the
 * table's unique constraint, whose effect Insert reads from the number of changed rows.
 */
#include "app/devserver/EventStore.h"

#include <sqlite3.h>

namespace devserver {

namespace {

// Owns one prepared statement. A failed prepare leaves `st` null, which callers must check and
// which finalize accepts. Copying is barred because two owners would finalize the same statement.
// Declared after the lock, it is finalized while the mutex is still held.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Takes the length from SQLite, so text with zero bytes inside is not cut short; NULL becomes an
// empty string.
std::string column_text(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

}  // namespace

EventStore::~EventStore() {
    if (db_) sqlite3_close(db_);
}

bool EventStore::Open(const std::string& path, std::string& error) {
    std::lock_guard lock(mu_);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and is closed by
        // the destructor.
        error = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    // A device that sends log id 7 twice gets one row, even if the kinds differ. SQLite treats
    // NULLs as distinct, so events without a log id are all kept.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS events ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " kind TEXT NOT NULL, device TEXT NOT NULL, log_id INTEGER,"
        " query TEXT NOT NULL, body TEXT NOT NULL, received_ms INTEGER NOT NULL,"
        " UNIQUE(device, log_id));";
    char* msg = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot create the table";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool EventStore::Insert(const Event& e, bool& repeated, std::string& error) {
    std::lock_guard lock(mu_);
    repeated = false;
    Statement s(db_,
                "INSERT OR IGNORE INTO events (kind, device, log_id, query, body, received_ms) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!s.st) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text. An empty string is bound as empty text and not
    // as NULL, which matters since OR IGNORE would silently skip a NULL in a NOT NULL column.
    sqlite3_bind_text(s.st, 1, e.kind.data(), static_cast<int>(e.kind.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s.st, 2, e.device.data(), static_cast<int>(e.device.size()), SQLITE_TRANSIENT);
    if (e.hasLogId)
        sqlite3_bind_int64(s.st, 3, e.logId);
    else
        sqlite3_bind_null(s.st, 3);
    sqlite3_bind_text(s.st, 4, e.query.data(), static_cast<int>(e.query.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s.st, 5, e.body.data(), static_cast<int>(e.body.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.st, 6, e.receivedMs);
    if (sqlite3_step(s.st) != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    // An ignored row still ends in SQLITE_DONE, so only a change count of 0 reveals it. It must be
    // read under the same lock, before another insert resets it.
    repeated = sqlite3_changes(db_) == 0;
    return !repeated;
}

// Lists events in the order they were stored; an empty kind selects all, and a failed prepare
// gives an empty array.
nlohmann::json EventStore::List(const std::string& kind) const {
    std::lock_guard lock(mu_);
    nlohmann::json out = nlohmann::json::array();
    Statement s(db_,
                "SELECT id, kind, device, log_id, query, body, received_ms FROM events "
                "WHERE ?1 = '' OR kind = ?1 ORDER BY id");
    if (!s.st) return out;
    sqlite3_bind_text(s.st, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s.st) == SQLITE_ROW) {
        nlohmann::json e;
        e["id"] = sqlite3_column_int64(s.st, 0);
        e["kind"] = column_text(s.st, 1);
        e["deviceid"] = column_text(s.st, 2);
        if (sqlite3_column_type(s.st, 3) == SQLITE_NULL)
            e["logId"] = nullptr;
        else
            e["logId"] = sqlite3_column_int64(s.st, 3);
        e["query"] = column_text(s.st, 4);
        const std::string body = column_text(s.st, 5);
        e["bodyText"] = body;
        e["body"] = nlohmann::json::parse(body, nullptr, false);
        // A discarded value would not print as valid JSON, so null takes its place while
        // "bodyText" keeps the raw text.
        if (e["body"].is_discarded()) e["body"] = nullptr;
        e["receivedMs"] = sqlite3_column_int64(s.st, 6);
        out.push_back(std::move(e));
    }
    return out;
}

// Gives 0 for a failed query as well as for an empty table.
int64_t EventStore::Count() const {
    std::lock_guard lock(mu_);
    Statement s(db_, "SELECT COUNT(*) FROM events");
    return s.st && sqlite3_step(s.st) == SQLITE_ROW ? sqlite3_column_int64(s.st, 0) : 0;
}

}  // namespace devserver
