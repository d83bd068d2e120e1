#pragma once
#include "scripting/lua/lifetime.h"

#include <lua.hpp>

#include <cstddef>
#include <string>

namespace Vessin::Lua {

class TypeRecord;

// The block at the start of every userdata the binding layer creates. Owned values live in the
// same block after it; references point at an object that lives elsewhere.
struct Userdata {
    void* object = nullptr; // null once the owned value is destroyed or the reference expired
    TypeRecord* type = nullptr; // the type the object was pushed as
    Userdata* parent = nullptr; // the userdata whose object holds this one, when it must outlive us
    bool owned = false;
    bool expiring = false;
    bool instance = false; // an engine singleton's global: its methods take both call styles
    bool tracked = false; // a reference to an object with a lifetime; its stamp follows the header

    // False once this object, or an object it lives in, was destroyed or expired.
    bool IsLive();
    // When a tracked object in the chain is gone, which one, as " (game object 5 was destroyed)";
    // otherwise empty.
    std::string ExpiryCause();
    // Only for a tracked reference.
    Lifetime::Stamp& GetStamp();

private:
    // For a tracked reference: true while its object lives. Once it is found gone, object is null.
    bool Confirm();
};

// Pushes a non-owning reference; tracked when the type has a lifetime that follows the object. A
// reference into the object of the userdata at parentIndex (an absolute index, 0 for none) keeps
// that userdata alive, and dies with it, when it is Lua-owned or can expire.
Userdata* PushReference(lua_State* L, TypeRecord& type, void* object, int parentIndex);

// Pushes a Lua-owned block with room for one object of the type; the caller constructs the object
// at *storage and then stores its address in the header.
Userdata* PushOwnedBlock(lua_State* L, TypeRecord& type, std::size_t size, std::size_t alignment,
                         void** storage);

// The header of the userdata at index when the binding layer made it, else null. Calls no metamethod.
Userdata* ToUserdata(lua_State* L, int index);

// The live object at index seen as an object of `type` (derived types are cast to it), or null.
// Calls no metamethod.
void* ToObject(lua_State* L, int index, const TypeRecord& type);

} // namespace Vessin::Lua
