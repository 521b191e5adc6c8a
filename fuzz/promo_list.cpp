// Promotion lists as they arrive from remote configuration or sit in the store, the click record,
// more-games entries and picture URLs turned into cache names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/MoreGameOb.h"

using zephra::sdk::CrossPromo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::log::set_stderr(false);
        engine::install_prefs(engine::PreferencesStore::in_memory());
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The stored form reads back to the same list.
    const auto games = CrossPromo::ReadList(text);
    const std::string stored = CrossPromo::WriteList(games);
    if (CrossPromo::WriteList(CrossPromo::ReadList(stored)) != stored) __builtin_trap();

    CrossPromo::ResetForTests();
    CrossPromo::parserPromo(text);
    engine::prefs().SetString("mem_game_promo_click", std::string(text));
    engine::prefs().SetString("mem_game_will_promo", std::string(text.substr(0, 40)));
    CrossPromo::checkOvertimePromoClick();
    CrossPromo::getGamePromo();
    CrossPromo::nextGamePromo();
    CrossPromo::getListGamePromo(3);

    zephra::sdk::MoreGameOb more;
    if (more.fromString(text)) {
        zephra::sdk::MoreGameOb back;
        back.fromString(more.toString());
    }

    // A cache name never leaves the cache folder.
    for (int type : {0, 1, 2}) {
        const std::string name = zephra::sdk::ImageLoader::url2nameData(text, type);
        if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." ||
            name == ".." || name.size() > zephra::sdk::ImageLoader::kMaxNameLength + 8)
            __builtin_trap();
    }
    return 0;
}
