#pragma once
// Draws a scene's widget tree in the UI system's draw order: images (plain, filled, or one of the
// icons drawn in code by sprite name: gold, gem, star, chest, heart, circle, pause, tab tiles, the
// tab bar's symbols: battle, skill, shop, upgrade, hero, lock, the quest and achievement kinds and
// the three skills), buttons with
// their pressed and disabled looks, and texts through the text cache.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiDrawItem.h"
#include "present/Painter.h"
#include "present/PictureTextures.h"
#include "present/TextCache.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Image;
class PictureStore;
class Text;
}  // namespace engine::ui

namespace present {

class UiRenderer {
public:
    // The pictures drawn in code for a sprite name.
    enum class Icon {
        None,
        Coin,
        Gem,
        Star,
        Chest,
        Heart,
        Circle,
        Pause,
        TabOff,
        TabOn,
        Sword,
        Bolt,
        Bag,
        Arrow,
        Hero,
        Lock,
        Calendar,
        Flag,
        Play,
        Check,
        Wave,
        Meteor,
        Medal
    };

    // How an image with a sprite name is drawn: a picture drawn in code, a tinted shape (panels,
    // bars, buttons, badges, effects, switches: the sprite's family names its look), or the blank
    // tinted rectangle every other name falls back to.
    enum class Look { Picture, Shape, Blank };

    UiRenderer(Painter& painter, TextCache& text);

    // The SDL renderer changes (or goes): the picture textures made for the old one are released.
    void set_renderer(SDL_Renderer* renderer) { pictures_.set_renderer(renderer); }
    // Draws every visible widget of the scene on top of what is there.
    void draw(engine::Scene& scene);
    // Plans the next draw() of the scene for shapes filled by our rasteriser into a `width` x
    // `height` picture: marks (1) in `rows` the rows an opaque plain panel as wide as the picture
    // paints over wholly (what lies under the UI need not be drawn there), and has that draw()
    // leave out the images that lie under such a panel drawn after them (wholly, or but for one
    // run of rows, where they are drawn alone).
    void planCover(engine::Scene& scene, int width, int height, std::vector<uint8_t>& rows);
    // The icon drawn for a sprite name (by the words it contains: "gold"/"coin", "gem", "star", ...).
    static Icon IconFor(const std::string& sprite);
    // The look of a sprite name (an empty name is a plain shape of the image's colour).
    static Look LookFor(const std::string& sprite);
    // Picture textures held (for tests and diagnostics).
    size_t pictureTextures() const { return pictures_.size(); }
    // Widgets drawn in the last frame.
    size_t drawn() const { return items_.size(); }
    // Images of the last frame left out as wholly under a later opaque panel.
    size_t leftOut() const { return leftOut_; }

private:
    // The rows [first, last] an item paints over wholly as an opaque full-width panel, if it does.
    static bool panelRows(const engine::ui::UiDrawItem& item, int width, int height, int& first, int& last);
    void drawImage(const engine::ui::UiDrawItem& item, const engine::ui::Image& image);
    void drawText(const engine::ui::UiDrawItem& item, const engine::ui::Text& text);
    void drawIcon(Icon icon, SDL_FRect r, SDL_Color tint);
    Icon iconCached(const std::string& sprite);

    Painter& painter_;
    TextCache& text_;
    std::vector<engine::ui::UiDrawItem> items_;
    std::unordered_map<std::string, Icon> icons_;
    // Downloaded pictures ("cache:" sprites) of the scene being drawn, and their textures.
    engine::ui::PictureStore* pictureStore_ = nullptr;
    PictureTextures pictures_;
    // An image of the next draw() under a later opaque panel: drawn only on rows [rowTop, rowEnd),
    // left out when that is empty.
    struct Covered {
        const engine::ui::Graphic* graphic;
        int rowTop, rowEnd;
    };
    // Set by planCover() for the next draw().
    std::vector<Covered> hidden_;
    size_t leftOut_ = 0;
};

}  // namespace present
