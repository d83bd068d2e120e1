#pragma once
#include "engine/math/vector2d.h"
#include "scripting/lua/scriptbudget.h"

#include <string>

namespace Vessin {

// A named point of a navigation component; names need not be unique and every look-up takes the
// first match. One added after loading is charged to the script budget.
struct Waypoint {
    std::string name;
    Math::Vector2D pos;
    Lua::ScriptBudget::Charge kept;
};

} // namespace Vessin
