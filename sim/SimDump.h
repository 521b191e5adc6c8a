#pragma once
// One JSON line with the player's progress: balances, best level, login days, and the progress and
// claim state of every daily quest and achievement.

#include <string>

namespace Quelvane {

// The state line (read from the store and the quest tables of the running scene).
std::string DumpProgressLine();

}  // namespace Quelvane
