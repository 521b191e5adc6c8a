#pragma once
// A background thread that copies the preferences store's write-ahead log back into the database
// file, so the main thread never pays for a checkpoint while a frame is running.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {

class WalCheckpointer {
public:
    // Opens its own connection to `file` on a new thread and runs a PASSIVE checkpoint every
    // `period`, and soon after each wake().
    WalCheckpointer(std::filesystem::path file, std::chrono::milliseconds period);
    // Stops the thread and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for a checkpoint as soon as the thread is free; cheap, any thread.
    void wake();
    // Checkpoints that ran to completion so far (diagnostics and tests).
    uint64_t completed() const { return completed_.load(std::memory_order_relaxed); }

private:
    void run();
    void checkpoint_once(sqlite3* db);

    std::filesystem::path file_;
    std::chrono::milliseconds period_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool stop_ = false;
    bool wake_ = false;
    std::atomic<uint64_t> completed_{0};
    std::thread thread_;
};

}  // namespace engine
