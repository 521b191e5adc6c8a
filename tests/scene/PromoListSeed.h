#pragma once
// Test helpers for the cross-promotion screens: a stored promotion list of a few games whose
// pictures already lie in the image cache (so they show without a download).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/prefs/Prefs.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/PromoGameOb.h"

namespace qvtest {

// The URL of picture `picture` of game `game` (never fetched: the cache holds it).
inline std::string PromoPictureUrl(int game, int picture) {
    return "http://127.0.0.1:9/promo/game" + std::to_string(game) + "_" + std::to_string(picture) + ".png";
}

// A picture for the cache: a tile of the game's colour, lighter for each further picture, with a
// white bar across it.
inline engine::Image PromoPicture(int game, int picture) {
    static constexpr engine::Image::Pixel kColours[] = {{220, 70, 60, 255},
                                                        {60, 160, 90, 255},
                                                        {70, 110, 220, 255},
                                                        {230, 170, 40, 255},
                                                        {150, 80, 200, 255}};
    engine::Image::Pixel c = kColours[static_cast<size_t>(game) % std::size(kColours)];
    c.r = static_cast<uint8_t>(std::min(255, c.r + 30 * picture));
    c.g = static_cast<uint8_t>(std::min(255, c.g + 30 * picture));
    c.b = static_cast<uint8_t>(std::min(255, c.b + 30 * picture));
    engine::Image img(96, 96, c);
    for (int y = 40; y < 56; ++y)
        for (int x = 12; x < 84; ++x) img.set_pixel(x, y, {255, 255, 255, 255});
    return img;
}

// Stores a promotion list of `games` games with `pictures` pictures each under "cf_game_promo"
// and writes every picture into the image cache of the data folder in use.
inline void SeedPromotions(int games, int pictures) {
    std::vector<zephra::sdk::PromoGameOb> list;
    for (int g = 0; g < games; ++g) {
        zephra::sdk::PromoGameOb ob;
        ob.name = "Game " + std::to_string(g);
        ob.pkg = "com.example.game" + std::to_string(g);
        ob.appid = std::to_string(1000 + g);
        std::string icons;
        for (int p = 0; p < pictures; ++p) {
            const std::string url = PromoPictureUrl(g, p);
            icons += (p ? "," : "") + url;
            const auto path =
                zephra::sdk::ImageLoader::CacheFolder() / zephra::sdk::ImageLoader::url2nameData(url, 1);
            std::filesystem::create_directories(path.parent_path());
            PromoPicture(g, p).SavePng(path);
        }
        ob.setImg(icons);
        list.push_back(std::move(ob));
    }
    engine::prefs().SetString("cf_game_promo", zephra::sdk::CrossPromo::WriteList(list));
}

}  // namespace qvtest
