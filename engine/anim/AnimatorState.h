#pragma once
// One state of an animator: its name, length, looping, the events it fires at normalised times
// and, for a state that does not loop, the state that follows it.

#include <string>
#include <vector>

namespace engine {

struct AnimatorState {
    // A named event at a normalised time of the state (0 = start, 1 = end).
    struct Event {
        float time = 0.0f;
        std::string name;
    };

    // Name the state is played by.
    std::string name;
    // Length of one pass in seconds at speed 1.
    float length = 1.0f;
    // Whether the state starts over at its end (otherwise it holds its last frame).
    bool loop = false;
    // Events of one pass.
    std::vector<Event> events;
    // For a state that does not loop: played when it reaches its end (empty: hold).
    std::string next;
};

}  // namespace engine
