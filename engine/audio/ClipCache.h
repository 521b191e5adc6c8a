#pragma once
// Synthesised clips kept on disk so a later start-up reads them instead of making them again.
//
// One file per clip name in the cache folder ("<name>.clip"), holding the key of what made it (a
// hash of the synthesiser's version, the recipe and the sample rate), the sample rate, the sample
// count, the samples and a checksum. A file is used only if all of that matches; a missing, stale
// or damaged file answers nothing (damage with a log line) and the caller makes the clip again
// and stores it over the old file. Files are written whole to a temporary name and renamed, so a
// crash never leaves half a file under the real name. Safe to use from several threads for
// different clips.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class ClipCache {
public:
    // A cache in `folder` (made when the first clip is stored).
    explicit ClipCache(std::filesystem::path folder);

    // The key of a clip made by the synthesiser of `version` from `recipe` at `sample_rate`.
    static uint64_t Key(std::string_view version, std::string_view recipe, int sample_rate);

    // The stored samples of clip `name` when the file holds exactly this key, rate and count and
    // its checksum is right; nothing otherwise.
    std::optional<std::vector<float>> load(std::string_view name, uint64_t key, int sample_rate,
                                           size_t frames) const;
    // Stores the samples of clip `name`, replacing its file; false (and a log line) on failure.
    bool store(std::string_view name, uint64_t key, int sample_rate, const std::vector<float>& samples) const;
    // The file of clip `name`.
    std::filesystem::path file_for(std::string_view name) const;
    // The cache folder.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace engine
