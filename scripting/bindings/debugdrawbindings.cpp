/*
 * Registers the debug renderer's point, line, circle, sphere and box drawing calls for Lua under
 * "DebugRenderer". It also publishes the graphics system's own renderer under a global of the same
 * name. The global is read from gEngine at registration, so it has no instance when there is no
 * engine or no graphics system yet.
 */
#include "scripting/bindings/debugdrawbindings.h"

#include "engine/engine.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "graphics/graphicssystem.h"
#include "scripting/lua/luastate.h"

namespace Vessin {

void RegisterLuaDebugRenderer(Lua::LuaState& lua)
{
    using D = DebugRenderer;
    // Each member is bound by its address. Scripts can also build their own renderer through the
    // default constructor.
    lua.NewUsertype<D>("DebugRenderer", "AddDrawDebugPoint", &D::AddDrawDebugPoint,
                       "AddDebugDrawLine", &D::AddDebugDrawLine, "DrawLine", &D::DrawLine,
                       "AddDebugDrawCircle2D", &D::AddDebugDrawCircle2D, "DrawCircle2D",
                       &D::DrawCircle2D, "AddDebugDrawSolidCircle2D", &D::AddDebugDrawSolidCircle2D,
                       "AddDebugDrawSphere", &D::AddDebugDrawSphere, "AddDebugDrawAABB2D",
                       &D::AddDebugDrawAABB2D, "AddDebugDrawAABBSolid2D",
                       &D::AddDebugDrawAABBSolid2D, "AddDebugDrawAABB3D", &D::AddDebugDrawAABB3D,
                       "AddDebugDrawOBB2D", &D::AddDebugDrawOBB2D, "AddDebugDrawOBBSolid2D",
                       &D::AddDebugDrawOBBSolid2D, "AddDebugDrawOBB3D", &D::AddDebugDrawOBB3D,
                       Lua::Constructors<D()>());
    // Both the engine and its graphics system must exist. The renderer is a member of the graphics
    // system, so its address is good only while that system lives.
    lua.SetInstance("DebugRenderer", gEngine && gEngine->mGraphicsSystem
                                         ? &gEngine->mGraphicsSystem->mDebugRenderer
                                         : nullptr);
}

} // namespace Vessin
