#include "engine/prefs/WalCheckpointer.h"

#include <string>
#include <utility>

#include "engine/log/Log.h"

namespace engine {

namespace {
// Checkpoints are spaced at least this far apart, however often the writer asks.
constexpr std::chrono::milliseconds kMinSpacing{50};
}  // namespace

WalCheckpointer::WalCheckpointer(std::filesystem::path file, std::chrono::milliseconds period)
    : file_(std::move(file)), period_(period) {
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::wake() {
    {
        std::lock_guard lock(mu_);
        // Already asked for and not yet taken: the thread sees the flag when it next looks, so a
        // second signal would only wake it out of its spacing wait for nothing.
        if (wake_) return;
        wake_ = true;
    }
    cv_.notify_one();
}

void WalCheckpointer::run() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        log::warning("prefs: background checkpointer cannot open " + file_.string() + ": " +
                     (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + "; only explicit checkpoints will run");
        sqlite3_close(db);
        return;
    }
    // This connection never writes; it must not checkpoint on its own either.
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);

    auto last = std::chrono::steady_clock::now() - kMinSpacing;
    std::unique_lock lock(mu_);
    while (!stop_) {
        cv_.wait_for(lock, period_, [this] { return stop_ || wake_; });
        if (stop_) break;
        // Honour the spacing without sleeping through a stop request.
        const auto since = std::chrono::steady_clock::now() - last;
        if (since < kMinSpacing) {
            if (cv_.wait_for(lock, kMinSpacing - since, [this] { return stop_; })) break;
        }
        wake_ = false;
        lock.unlock();
        checkpoint_once(db);
        last = std::chrono::steady_clock::now();
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

void WalCheckpointer::checkpoint_once(sqlite3* db) {
    int wal_frames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &wal_frames, &copied);
    if (rc == SQLITE_OK) {
        if (wal_frames == copied) completed_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // BUSY means another checkpoint is running; it will be retried on the next round.
    if ((rc & 0xff) != SQLITE_BUSY) {
        log::warning(std::string("prefs: background checkpoint failed: ") + sqlite3_errmsg(db));
    }
}

}  // namespace engine
