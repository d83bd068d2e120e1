/*
 * Registers the navigation component for Lua as "AINavigation", with a default constructor, so a
 * script can make its own instance.
 */
#include "scripting/bindings/aibindings.h"

#include "scripting/ainavigationcomponent.h"
#include "scripting/lua/luastate.h"

namespace Vessin {

void RegisterLuaAINavigation(Lua::LuaState& lua)
{
    using Nav = AINavigationComponent;
    // Resolve names each AddWaypoint overload by signature so that Overload can put both under one
    // Lua name. Which one runs depends on whether a name is passed.
    lua.NewUsertype<Nav>(
        "AINavigation", "AddWaypoint",
        Lua::Overload(Lua::Resolve<std::string()>(&Nav::AddWaypoint),
                      Lua::Resolve<std::string(const std::string&)>(&Nav::AddWaypoint)),
        "RemoveWaypoint", &Nav::RemoveWaypoint, "GetWaypoint", &Nav::GetWaypoint, "SetWaypoint",
        &Nav::SetWaypoint, Lua::Constructors<Nav()>());
}

} // namespace Vessin
