#include "engine/ui/Graphic.h"
