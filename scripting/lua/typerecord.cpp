/*
 * Converts object pointers between a type record and its registered bases, answers whether one
 * record derives from another, and turns a std::type_info into a readable C++ name for types not
 * yet registered.
 */
#include "scripting/lua/typerecord.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <utility>

namespace Vessin::Lua {

TypeRecord::TypeRecord(TypeRegistry& owner, Description description)
    : registry(owner), name(std::move(description.name)), size(description.size),
      destroy(description.destroy), equals(description.equals),
      container(std::move(description.container))
{
}

// Depth-first over the base links: each link's cast adjusts the pointer to that base, then the
// search continues from there, so Derived to Middle to Base applies two casts in order; the first
// match wins.
void* TypeRecord::CastTo(void* object, const TypeRecord& target) const
{
    if (this == &target) {
        return object;
    }
    for (const BaseLink& link : bases) {
        if (void* cast = link.base->CastTo(link.cast(object), target)) {
            return cast;
        }
    }
    return nullptr;
}

bool TypeRecord::DerivesFrom(const TypeRecord& target) const
{
    if (this == &target) {
        return true;
    }
    for (const BaseLink& link : bases) {
        if (link.base->DerivesFrom(target)) {
            return true;
        }
    }
    return false;
}

std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // When demangling fails (nonzero status or null result), the raw implementation name is
    // returned instead.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

} // namespace Vessin::Lua
