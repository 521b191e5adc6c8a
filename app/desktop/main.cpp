// quelvane: the desktop game (SDL2 window, mouse and touch, keyboard, sound, screenshots).

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesktopGame.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/StartupTrace.h"
#include "host/services/TestStore.h"
#include "sdk/purchase/InappHelper.h"

// Runs the game once and turns the outcome into an exit code: 0 after the usage text, 2 for bad
// arguments or an unusable test store profile, 1 when SDL does not start, otherwise whatever the
// game's run returns. Options are parsed before SDL starts, so the help and bad-argument exits
// have nothing to shut down, while each exit after a successful SDL_Init calls SDL_Quit.
int main(int argc, char** argv) {
    qvapp::StartupTrace::mark("main");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = qvapp::parse_desktop_options(args, error);
    if (!opts) {
        std::fprintf(stderr, "quelvane: %s\n%s", error.c_str(), qvapp::desktop_usage().c_str());
        return 2;
    }
    if (opts->help) {
        std::printf("%s", qvapp::desktop_usage().c_str());
        return 0;
    }
    SDL_SetMainReady();
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "quelvane: SDL did not start: %s\n", SDL_GetError());
        return 1;
    }
    qvapp::StartupTrace::mark("SDL core");
    // Only on request: purchases then reach the host's test store instead of going nowhere.
    if (opts->testStore) {
        host::TestStoreProfile profile;
        if (!opts->testStoreProfile.empty()) {
            auto read = host::TestStoreProfile::FromFile(opts->testStoreProfile);
            if (!read) {
                std::fprintf(stderr, "quelvane: unusable test store profile %s\n",
                             opts->testStoreProfile.c_str());
                SDL_Quit();
                return 2;
            }
            profile = *read;
        }
        zephra::sdk::InappHelper::UseStoreForNewScenes(std::make_shared<host::TestStore>(profile));
    }
    // The inner block ends the game's life before the store is withdrawn and SDL shuts down;
    // without it the game's destructor would run after SDL_Quit.
    int code = 0;
    {
        qvapp::DesktopGame game(*opts);
        code = game.run();
    }
    zephra::sdk::InappHelper::UseStoreForNewScenes(nullptr);
    SDL_Quit();
    return code;
}
