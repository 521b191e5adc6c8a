/*
 * Keeps shared pictures in a map by name and evicts by a use counter rather than by time. Put and
 * Use stamp an entry with the next clock value, and trim() removes the entry with the lowest stamp
 * until both limits hold. Pinned entries share the map but are left out of counted_ and bytes_, so
 * each path that adds or removes an entry must keep those totals in step. revision_ moves when a
 * held picture goes away or is exchanged, not when a new name is added.
 */
#include "engine/ui/PictureStore.h"

#include <algorithm>
#include <atomic>

#include "engine/log/Log.h"

namespace engine::ui {

namespace {

// Ids stay unique across scenes, so a renderer never mistakes a new scene's picture for an old one.
uint64_t next_id() {
    static std::atomic<uint64_t> counter{0};
    // The first id is 1, so an Entry's default id of 0 never matches a stored picture.
    return ++counter;
}

}  // namespace

bool PictureStore::IsPictureName(std::string_view sprite) {
    return sprite.size() > kPrefix.size() && sprite.substr(0, kPrefix.size()) == kPrefix;
}

void PictureStore::SpriteName(std::string& sprite, std::string_view name) {
    // Overwrites the string first, so the name must not be a view into the same string.
    sprite.assign(kPrefix);
    sprite.append(name);
}

bool PictureStore::Put(std::string_view name, std::shared_ptr<const engine::Image> picture) {
    if (name.empty() || !picture || picture->empty()) {
        log::warning("PictureStore: picture \"" + std::string(name) + "\" not kept: empty");
        return false;
    }
    // Widened before multiplying, so large dimensions do not overflow int.
    const size_t bytes = static_cast<size_t>(picture->width()) * static_cast<size_t>(picture->height()) * 4;
    // Refused before anything is stored; otherwise trim() would evict the other counted pictures
    // and then this one too.
    if (bytes > max_bytes_) {
        log::warning("PictureStore: picture \"" + std::string(name) + "\" not kept: " +
                     std::to_string(bytes) + " bytes, more than the limit of " + std::to_string(max_bytes_));
        return false;
    }
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.pinned) {
        log::warning("PictureStore: picture \"" + std::string(name) + "\" not replaced: built in");
        return false;
    }
    if (it != entries_.end()) {
        it->second.used = ++clock_;
        // Compares pointers, not pixels. Putting the same object again only refreshes its use, and
        // its id and the revision stay.
        if (it->second.picture == picture) return true;
        // Another picture under the same name: a new id, so what was made of the old one goes.
        bytes_ -= it->second.bytes;
        it->second.picture = std::move(picture);
        it->second.bytes = bytes;
        it->second.id = next_id();
        bytes_ += bytes;
        ++revision_;
    } else {
        Entry e;
        e.picture = std::move(picture);
        e.id = next_id();
        e.bytes = bytes;
        e.used = ++clock_;
        bytes_ += bytes;
        ++counted_;
        entries_.emplace(std::string(name), std::move(e));
    }
    // The new entry has the highest stamp and fits the limits alone, so trim() stops before
    // reaching it. With a limit of 2 and stamps A 1, B 2, C 3, A goes.
    trim();
    return true;
}

bool PictureStore::Pin(std::string_view name, std::shared_ptr<const engine::Image> picture) {
    if (name.empty() || !picture || picture->empty()) {
        log::warning("PictureStore: built-in picture \"" + std::string(name) + "\" not kept: empty");
        return false;
    }
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        // Only an unpinned entry was counted, so drop() cannot be used here: it subtracts
        // unconditionally.
        if (!it->second.pinned) {
            bytes_ -= it->second.bytes;
            --counted_;
        }
        entries_.erase(it);
        ++revision_;
    }
    Entry e;
    e.picture = std::move(picture);
    e.id = next_id();
    e.bytes = static_cast<size_t>(e.picture->width()) * static_cast<size_t>(e.picture->height()) * 4;
    e.used = ++clock_;
    e.pinned = true;
    entries_.emplace(std::string(name), std::move(e));
    return true;
}

const PictureStore::Entry* PictureStore::Use(std::string_view sprite) {
    if (!IsPictureName(sprite)) return nullptr;
    auto it = entries_.find(sprite.substr(kPrefix.size()));
    if (it == entries_.end()) return nullptr;
    it->second.used = ++clock_;
    // Map elements keep their address when the map grows, so the pointer holds until this entry is
    // erased.
    return &it->second;
}

const PictureStore::Entry* PictureStore::Find(std::string_view sprite) const {
    if (!IsPictureName(sprite)) return nullptr;
    auto it = entries_.find(sprite.substr(kPrefix.size()));
    return it == entries_.end() ? nullptr : &it->second;
}

bool PictureStore::Holds(uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const auto& e) { return e.second.id == id; });
}

void PictureStore::SetLimits(size_t maxPictures, size_t maxBytes) {
    // A limit of zero pictures would make trim() evict what Put has just added.
    max_pictures_ = std::max<size_t>(1, maxPictures);
    max_bytes_ = maxBytes;
    trim();
}

void PictureStore::Clear() {
    if (entries_.empty()) return;
    // Pinned pictures go too. The clock and revision keep counting up.
    entries_.clear();
    bytes_ = 0;
    counted_ = 0;
    ++revision_;
}

void PictureStore::drop(decltype(entries_)::iterator it) {
    bytes_ -= it->second.bytes;
    --counted_;
    entries_.erase(it);
    ++revision_;
}

void PictureStore::trim() {
    // While counted_ is above zero an unpinned entry exists, so the scan finds one to drop. Each
    // eviction scans the whole map.
    while (counted_ > 0 && (counted_ > max_pictures_ || bytes_ > max_bytes_)) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.pinned) continue;
            if (oldest == entries_.end() || it->second.used < oldest->second.used) oldest = it;
        }
        drop(oldest);
    }
}

}  // namespace engine::ui
