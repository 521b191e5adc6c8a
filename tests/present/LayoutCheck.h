#pragma once
// Checks the widget tree of the game as it stands, the way a player would look at the picture:
//   text     every text fits its rectangle at the size it is drawn (measured with the real font),
//            on one line or wrapped inside it, and no later widget is drawn over it;
//   press    no pressable widget is covered by another unless a modal backdrop means to cover it,
//            and nothing of the screens below the topmost open screen or popup can be pressed;
//   back     the topmost screen or popup opened over another has a way back that can be pressed;
//   inside   texts, pictures and pressables lie inside the picture's safe area;
//   picture  no image falls back to the blank rectangle (a sprite with no picture, a downloaded
//            picture the scene's picture store does not hold, or a plain white shape);
//   slider   a slider's fill shows the value it holds.
// Each finding is one line "rule: path: what".

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace present {
class TextCache;
}

namespace qvtest {

class LayoutCheck {
public:
    // Measures texts with `text` (its faces open).
    explicit LayoutCheck(present::TextCache& text) : text_(text) {}

    // The findings for the scene's widget tree as laid out now (none when the screen is clean).
    std::vector<std::string> Run(engine::Scene& scene);

private:
    present::TextCache& text_;
};

// The findings joined one a line, for a test's failure message.
std::string JoinFindings(const std::vector<std::string>& findings);

}  // namespace qvtest
