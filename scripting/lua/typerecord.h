#pragma once
#include "scripting/lua/containeraccess.h"
#include "scripting/lua/lifetime.h"

#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Vessin::Lua {

class TypeRegistry;

// What the binding layer knows of one C++ type in one Lua state: its Lua name, how to destroy and
// compare its objects, its registered base types, and the Lua tables behind its metatable.
class TypeRecord {
public:
    // Filled by the typed code that first meets the type.
    struct Description {
        std::string name;
        std::size_t size = 0;
        void (*destroy)(void* object) = nullptr;
        bool (*equals)(const void* a,
                       const void* b) = nullptr; // null: equal only when the same object
        std::unique_ptr<ContainerAccess> container;
    };

    struct BaseLink {
        TypeRecord* base;
        void* (*cast)(void* object);
    };

    TypeRecord(TypeRegistry& registry, Description description);

    // The object seen as an object of `target` through the registered bases, or null when unrelated.
    void* CastTo(void* object, const TypeRecord& target) const;
    bool DerivesFrom(const TypeRecord& target) const;

    TypeRegistry& registry;
    std::string name;
    std::size_t size;
    void (*destroy)(void* object);
    bool (*equals)(const void* a, const void* b);
    std::unique_ptr<ContainerAccess> container;
    std::vector<BaseLink> bases;
    // Set for engine objects that can die while scripts hold references to them.
    const Lifetime* lifetime = nullptr;

    // Registry references of the metatable and of the tables its metamethods read.
    int metatableRef = -2;
    // The class table's view: functions, constructors, static values and static property records
    // (light userdata) by name; the instances' view adds the property records of the members.
    int functionsRef = -2;
    int membersRef = -2;
    int selfMethodsRef = -2; // names of the functions whose every form takes the object first
    int classTableRef = -2; // the global class table, once the type is registered
    const void* metatable = nullptr;
};

// The C++ name of a type, used until the type is registered under a Lua name.
std::string ReadableTypeName(const std::type_info& type);

} // namespace Vessin::Lua
