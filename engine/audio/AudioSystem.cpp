/*
 * Binds the audio system to its scene, whose clock it needs, and sends the sink one request per
 * change of the scene-wide pause.
 */
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSystem& AudioSystem::of(Scene& scene) {
    AudioSystem& a = scene.system<AudioSystem>();
    a.scene_ = &scene;
    return a;
}

void AudioSystem::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    AudioEvent e;
    e.kind = paused ? AudioEventKind::PauseAll : AudioEventKind::ResumeAll;
    e.time = now();
    sink().submit(e);
}

}  // namespace engine
