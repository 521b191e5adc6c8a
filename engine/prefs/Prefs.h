#pragma once
// Process-wide access to the current preferences store. The app opens it at start; tests install
// a fresh one per test. Main thread only.

#include <filesystem>
#include <memory>

#include "engine/prefs/PreferencesStore.h"

namespace engine {

// The store every part of the program reads and writes.
using Prefs = PreferencesStore;

// The installed store; when none was opened, a memory-only store (logged once).
Prefs& prefs();
// Opens "prefs.db" in `folder` and installs it. False when it fell back to memory only.
bool open_prefs(const std::filesystem::path& folder);
// Replaces the installed store (null closes it; the next prefs() then answers a memory-only one).
void install_prefs(std::unique_ptr<Prefs> store);

}  // namespace engine
