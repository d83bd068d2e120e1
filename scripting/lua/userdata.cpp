/*
 * Creates and recognizes the userdata blocks the binding layer gives to Lua. Each block starts
 * with a Userdata header, followed by an owned object or, for a tracked reference, a lifetime
 * stamp. PushReference and PushOwnedBlock build blocks through NewBlock, which attaches the type's
 * metatable. FindHeader identifies a block later by that metatable, and ToObject checks liveness
 * along the parent chain before casting through the type's bases. A tracked reference is rechecked
 * only when its lifetime's epoch has moved, and a failed check nulls the header's object so that
 * later checks fail at once.
 */
#include "scripting/lua/userdata.h"

#include "scripting/lua/typerecord.h"
#include "scripting/lua/typeregistry.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <new>

namespace Vessin::Lua {

// A tracked reference's stamp sits right after its header.
static_assert(sizeof(Userdata) % alignof(Lifetime::Stamp) == 0,
              "the stamp after a header must be aligned");

bool Userdata::IsLive()
{
    // Walks up to the outermost parent; one dead link makes the whole chain dead, since a
    // reference into a destroyed holder would point into freed memory.
    for (Userdata* u = this; u; u = u->parent) {
        if (!u->object || (u->tracked && !u->Confirm())) {
            return false;
        }
    }
    return true;
}

Lifetime::Stamp& Userdata::GetStamp()
{
    // The stamp is only allocated for tracked blocks, because PushReference adds sizeof(stamp) to
    // the block only when tracked.
    return *reinterpret_cast<Lifetime::Stamp*>(reinterpret_cast<char*>(this) + sizeof(Userdata));
}

bool Userdata::Confirm()
{
    Lifetime::Stamp& stamp = GetStamp();
    const Lifetime& lifetime = *type->lifetime;
    // Unless the epoch moved, nothing of the type can have died since the last look.
    if (stamp.confirmedAt != *lifetime.epoch) {
        // After a failure object is null, so later IsLive calls stop at that test without asking
        // confirm again.
        if (!lifetime.confirm(stamp)) {
            object = nullptr;
            return false;
        }
        stamp.confirmedAt = *lifetime.epoch;
    }
    // Reports reach at most once per round: with round 7, the first call records 7 and calls
    // reached, and any further calls in round 7 skip it.
    if (lifetime.reached && stamp.reachedAt != *lifetime.round) {
        stamp.reachedAt = *lifetime.round;
        lifetime.reached(stamp);
    }
    return true;
}

std::string Userdata::ExpiryCause()
{
    for (Userdata* u = this; u; u = u->parent) {
        if (u->tracked && !u->Confirm()) {
            // The leading space and parentheses let the cause be appended directly to an error
            // message.
            return " (" + u->type->lifetime->describe(*u->type, u->GetStamp()) + ")";
        }
    }
    return {};
}

namespace {

Userdata* NewBlock(lua_State* L, TypeRecord& type, std::size_t size)
{
    void* block = lua_newuserdata(L, size);
    assert(reinterpret_cast<std::uintptr_t>(block) % alignof(Userdata) == 0);
    // Placement new gives the header its default field values inside raw Lua memory.
    Userdata* header = new (block) Userdata();
    header->type = &type;
    lua_rawgeti(L, LUA_REGISTRYINDEX, type.metatableRef);
    // lua_setmetatable pops the metatable, leaving the new userdata on top.
    lua_setmetatable(L, -2);
    return header;
}

} // namespace

Userdata* PushReference(lua_State* L, TypeRecord& type, void* object, int parentIndex)
{
    Lifetime::Stamp stamp;
    // capture fills the stamp and decides whether to track; when it declines, the block gets no
    // room for a stamp.
    const bool tracked = type.lifetime && type.lifetime->capture(object, stamp);
    Userdata* header = NewBlock(L, type, sizeof(Userdata) + (tracked ? sizeof(stamp) : 0));
    header->object = object;
    if (tracked) {
        header->tracked = true;
        // Starting at the current epoch means Confirm does no check until the epoch next moves.
        stamp.confirmedAt = *type.lifetime->epoch;
        header->GetStamp() = stamp;
    }
    // The index must be absolute: NewBlock has already pushed a value, so a relative index would
    // now point elsewhere. Zero or negative skips the parent link.
    if (parentIndex > 0) {
        Userdata* parent = static_cast<Userdata*>(lua_touserdata(L, parentIndex));
        // A plain engine reference outlives every script value; only owned, expiring or tracked
        // holders (or references into them) need to be kept and checked.
        if (parent && (parent->owned || parent->expiring || parent->tracked || parent->parent)) {
            header->parent = parent;
            // The parent is stored in the child's environment table, so the collector keeps the
            // parent alive as long as the child is reachable.
            lua_createtable(L, 1, 0);
            lua_pushvalue(L, parentIndex);
            lua_rawseti(L, -2, 1);
            lua_setfenv(L, -2);
        }
    }
    return header;
}

Userdata* PushOwnedBlock(lua_State* L, TypeRecord& type, std::size_t size, std::size_t alignment,
                         void** storage)
{
    // Example: size 24 and alignment 16 give space 39; std::align skips at most 15 bytes to reach
    // a 16-byte boundary, which still leaves 24 bytes.
    std::size_t space = size + alignment - 1;
    Userdata* header = NewBlock(L, type, sizeof(Userdata) + space);
    header->owned = true;
    void* place = reinterpret_cast<char*>(header) + sizeof(Userdata);
    *storage = std::align(alignment, size, place, space);
    assert(*storage && reinterpret_cast<std::uintptr_t>(*storage) % alignment == 0);
    return header;
}

namespace {

// The header of the userdata at index when the binding layer made it; `expected` is tried before
// the registry's list of metatables.
Userdata* FindHeader(lua_State* L, int index, const TypeRecord* expected)
{
    // lua_getmetatable pushes nothing when the value has no metatable.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return nullptr;
    }
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    // The fast path compares against the expected type's metatable; any other metatable, such as a
    // derived type's, is looked up in the registry.
    if (!expected || metatable != expected->metatable) {
        expected = TypeRegistry::Of(L).FindByMetatable(metatable);
    }
    if (!expected) {
        return nullptr;
    }
    auto* header = static_cast<Userdata*>(lua_touserdata(L, index));
    return header->type == expected ? header : nullptr;
}

} // namespace

Userdata* ToUserdata(lua_State* L, int index)
{
    return FindHeader(L, index, nullptr);
}

void* ToObject(lua_State* L, int index, const TypeRecord& type)
{
    Userdata* header = FindHeader(L, index, &type);
    // The cast yields null for an unrelated type, so a value pushed as Derived is found when asked
    // for as Base, but not the other way round.
    return header && header->IsLive() ? header->type->CastTo(header->object, type) : nullptr;
}

} // namespace Vessin::Lua
