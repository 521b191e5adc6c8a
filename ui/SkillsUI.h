#pragma once
// The skills screen (SKILLS): its content is layout; it adds nothing to the screen base.

#include "ui/UIBase.h"

namespace Quelvane {

class SkillsUI final : public UIBase {};

}  // namespace Quelvane
