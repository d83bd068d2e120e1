/*
 * Counts Lua's bytes and the engine's kept bytes against one process-wide limit. A Charge adds to
 * the kept count when made and subtracts in its destructor, so bytes stay counted exactly as long
 * as their charge lives.
 */
#include "scripting/lua/scriptbudget.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Vessin::Lua {

ScriptBudget& ScriptBudget::Process()
{
    static ScriptBudget budget;
    return budget;
}

bool ScriptBudget::Fits(std::size_t bytes) const
{
    const std::size_t held = mLua + mKept;
    // held is compared first so that mLimit - held cannot wrap. With limit 100 and held 120, even
    // 0 more bytes are refused.
    return held <= mLimit && bytes <= mLimit - held;
}

ScriptBudget::Charge::Charge(std::size_t bytes) : mBytes(bytes)
{
    Process().mKept += bytes;
}

ScriptBudget::Charge ScriptBudget::Charge::Take(std::size_t bytes, const char* what)
{
    // The reserve is added to the request, so a charge succeeds only if kLuaReserve bytes still
    // remain free for Lua afterwards.
    if (!Process().Fits(bytes + kLuaReserve))
        throw std::runtime_error(std::string(what) + ": script memory limit of " +
                                 std::to_string(Process().Limit()) + " bytes reached (" +
                                 std::to_string(bytes) +
                                 " more bytes for the engine to keep do not fit)");
    return Charge(bytes);
}

ScriptBudget::Charge ScriptBudget::Charge::TryTake(std::size_t bytes)
{
    return Process().Fits(bytes + kLuaReserve) ? Charge(bytes) : Charge();
}

ScriptBudget::Charge::Charge(const Charge& other) : Charge(other.mBytes) {}

ScriptBudget::Charge::Charge(Charge&& other) noexcept : mBytes(std::exchange(other.mBytes, 0)) {}

ScriptBudget::Charge& ScriptBudget::Charge::operator=(Charge other) noexcept
{
    // The by-value parameter leaves with the old bytes and refunds them when it is destroyed on
    // return.
    std::swap(mBytes, other.mBytes);
    return *this;
}

ScriptBudget::Charge::~Charge()
{
    Process().mKept -= mBytes;
}

void SetCharged(std::string& text, ScriptBudget::Charge& kept, std::string_view value,
                const char* what)
{
    // The charge is taken before the string changes, so a throw leaves both text and kept as they
    // were.
    kept = ScriptBudget::Charge::Take(value.size(), what);
    text = value;
}

} // namespace Vessin::Lua
