#pragma once

// How script references to game objects and components learn that their object is gone.

namespace Vessin {

namespace Lua {
class LuaState;
}

// From now on, references that scripts get to game objects and components of a scene (and to the
// members of those) fail with a Lua error naming the object once its slot holds another object or
// its scene was loaded over or is gone, instead of reaching freed or reused memory. A destroyed
// object or component stays readable until then.
void TrackObjectLifetimes(Lua::LuaState& lua);

} // namespace Vessin
