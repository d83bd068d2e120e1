#pragma once
#include <lua.hpp>

#include <string>

namespace Vessin::Lua {

// One named property of a usertype: a member variable or a getter with an optional setter.
class PropertyRecord {
public:
    explicit PropertyRecord(std::string name) : mName(std::move(name)) {}
    virtual ~PropertyRecord() = default;

    const std::string& Name() const { return mName; }
    virtual bool Writable() const = 0;
    // object points at the type the property was registered on; selfIndex is its userdata.
    // Both return a result count (0 for Set) or an error code with the message pushed.
    virtual int Get(lua_State* L, void* object, int selfIndex) = 0;
    virtual int Set(lua_State* L, void* object, int valueIndex) = 0;

private:
    std::string mName;
};

} // namespace Vessin::Lua
