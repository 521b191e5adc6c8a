#pragma once
// The enemy kinds of the arena, ordered from the weakest. Read once at start from the asset
// "enemies" (assets/enemies.json); a missing or bad file is logged and the built-in table is used,
// so the game always has its kinds.

#include <string_view>
#include <vector>

#include "scene/EnemyKind.h"

namespace Quelvane {

class EnemyKindTable {
public:
    // The asset path of the table.
    static constexpr std::string_view kAssetPath = "enemies";

    // The table from the asset `path`, or the built-in one (logged) when it is missing or bad.
    static EnemyKindTable Load(std::string_view path = kAssetPath);
    // The table from JSON text; false (and a log line naming the fault) when the text is not a
    // valid table, `out` then untouched.
    static bool Parse(std::string_view text, std::string_view what, EnemyKindTable& out);
    // The built-in table (the same numbers the shipped asset holds).
    static EnemyKindTable Defaults();

    // The kinds, weakest first.
    const std::vector<EnemyKind>& kinds() const { return m_Kinds; }
    // Whether the table came from the built-in defaults.
    bool fromDefaults() const { return m_FromDefaults; }

private:
    std::vector<EnemyKind> m_Kinds;
    bool m_FromDefaults = false;
};

}  // namespace Quelvane
