#pragma once
// Packaged text assets (data tables, catalogues) read by a relative path below one asset root.
//
// The root is process-wide: set_root() chooses it; until then it is QV_ASSETS_DIR when this
// library was built with that definition, else an "assets" folder next to the executable if one
// exists, else "assets" under the working directory.
//
// Paths are relative and use '/'; one that is absolute, empty, or climbs out of the root ("..")
// is refused. A path without an extension also finds "<path>.json" and then "<path>.txt", the way
// assets are named without their file type.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AssetStore {
public:
    // The asset root in use.
    static std::filesystem::path root();
    // Uses `dir` as the asset root from now on (an empty path returns to the default).
    static void set_root(const std::filesystem::path& dir);
    // The root used when none was set.
    static std::filesystem::path default_root();

    // The file that `path` names below the root, or none (logged) when the path is unsafe or
    // nothing is there.
    static std::optional<std::filesystem::path> resolve(std::string_view path);
    // The whole text of the asset at `path`, or none (logged) when it is missing, unreadable,
    // unsafe or larger than 64 MiB.
    static std::optional<std::string> load_text(std::string_view path);
    // Whether `path` is acceptable as an asset path (relative, inside the root).
    static bool is_safe_path(std::string_view path);
};

}  // namespace engine
