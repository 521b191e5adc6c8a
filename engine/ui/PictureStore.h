#pragma once
// Decoded pictures that widgets draw by sprite name: a downloaded picture is registered under
// "cache:<name>" (its cache file name) and an Image whose sprite is that name shows it. The store
// is bounded by a picture count and a byte total; when either is exceeded the picture used least
// recently is dropped (an image still naming it then draws its colour). Written and read on the
// main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Scene.h"
#include "engine/image/Image.h"

namespace engine::ui {

class PictureStore final : public SceneSystem {
public:
    // Prefix of the sprite names the store answers for.
    static constexpr std::string_view kPrefix = "cache:";
    // Default limits: pictures kept and their pixel bytes in all.
    static constexpr size_t kDefaultMaxPictures = 48;
    static constexpr size_t kDefaultMaxBytes = size_t{32} << 20;

    // One stored picture as the renderer sees it.
    struct Entry {
        // The picture (never empty).
        std::shared_ptr<const engine::Image> picture;
        // Unique over the process: a picture replaced under the same name gets a new id.
        uint64_t id = 0;
        // Pixel bytes (width x height x 4).
        size_t bytes = 0;
        // Order of last use; the smallest is dropped first.
        uint64_t used = 0;
        // A built-in picture: never dropped, outside the limits.
        bool pinned = false;
    };

    // The store of a scene, created on first use.
    static PictureStore& Of(Scene& scene) { return scene.system<PictureStore>(); }
    // Whether a sprite name is one the store answers for ("cache:..." with a name after it).
    static bool IsPictureName(std::string_view sprite);
    // Writes "cache:<name>" into `sprite`, reusing its storage.
    static void SpriteName(std::string& sprite, std::string_view name);

    // Registers `picture` under "cache:<name>" (replacing another picture of that name) and marks
    // it used; drops the least recently used pictures past the limits. False (and a log line) for
    // an empty name or picture, or a picture larger than the byte limit by itself.
    bool Put(std::string_view name, std::shared_ptr<const engine::Image> picture);
    // Registers a built-in picture (a default picture drawn in code) that is never dropped and
    // does not count against the limits; a later Put of that name is refused. False for an empty
    // name or picture.
    bool Pin(std::string_view name, std::shared_ptr<const engine::Image> picture);
    // The entry for a full sprite name, marked used; null when the store does not hold it.
    const Entry* Use(std::string_view sprite);
    // The entry for a full sprite name without marking it; null when absent.
    const Entry* Find(std::string_view sprite) const;
    // Whether a picture with this id is still held.
    bool Holds(uint64_t id) const;
    // Changes whenever a picture is dropped or replaced (a renderer then releases what it made).
    uint64_t revision() const { return revision_; }

    // Sets the limits (at least one picture) and drops what no longer fits.
    void SetLimits(size_t maxPictures, size_t maxBytes);
    size_t maxPictures() const { return max_pictures_; }
    size_t maxBytes() const { return max_bytes_; }
    // Pictures held (pinned ones included) and the bytes of those that count against the limits.
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }
    // Pictures that count against the limits.
    size_t counted() const { return counted_; }
    // Drops every picture.
    void Clear();

    void on_scene_closing(Scene&) override { Clear(); }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void trim();
    void drop(std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>::iterator it);

    // By name without the prefix, so a lookup by sprite name allocates nothing.
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
    size_t bytes_ = 0;
    size_t counted_ = 0;
    size_t max_pictures_ = kDefaultMaxPictures;
    size_t max_bytes_ = kDefaultMaxBytes;
    uint64_t clock_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace engine::ui
