/*
 * Ties a web client to its scene: results run before each update, and closing shuts it down.
 */
#include "engine/web/WebRequests.h"

namespace engine {

WebRequests::WebRequests() : client_(results_) {}

WebRequests::~WebRequests() {
    client_.Shutdown();
}

void WebRequests::pre_update(Scene&) {
    results_.RunPending();
}

void WebRequests::on_scene_closing(Scene&) {
    client_.Shutdown();
}

}  // namespace engine
