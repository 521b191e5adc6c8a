#include "engine/prefs/Prefs.h"

#include <utility>

#include "engine/log/Log.h"

namespace engine {

namespace {
struct Current {
    std::unique_ptr<Prefs> store;
};
Current& current() {
    // The logger is made first so that it outlives the store, which may log while closing at exit.
    (void)log::min_level();
    static Current c;
    return c;
}
}  // namespace

Prefs& prefs() {
    auto& c = current();
    if (!c.store) {
        log::warning("prefs: no preferences store was opened; using one in memory, nothing will be kept");
        c.store = Prefs::in_memory();
    }
    return *c.store;
}

bool open_prefs(const std::filesystem::path& folder) {
    auto& c = current();
    c.store.reset();  // the old file is closed before the new one is opened
    c.store = Prefs::open(folder);
    return c.store->persistent();
}

void install_prefs(std::unique_ptr<Prefs> store) {
    auto& c = current();
    c.store = std::move(store);
}

}  // namespace engine
