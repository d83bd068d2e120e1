#pragma once
#include <lua.hpp>

#include <cstddef>

namespace Vessin::Lua {

// Element access of a container type (a std::vector) seen from Lua with 1-based indices.
class ContainerAccess {
public:
    virtual ~ContainerAccess() = default;
    virtual std::size_t Size(const void* container) const = 0;
    // Pushes the element at the 0-based position: a reference for usertype elements, kept alive by
    // the container's userdata at containerIndex; a copy otherwise. Returns the number of results.
    virtual int PushElement(lua_State* L, void* container, std::size_t position,
                            int containerIndex) = 0;
    // Copies the value at valueIndex into the element; returns 0, or an error code with its message pushed.
    virtual int AssignElement(lua_State* L, void* container, std::size_t position,
                              int valueIndex) = 0;
};

} // namespace Vessin::Lua
