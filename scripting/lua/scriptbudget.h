#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The script memory budget: the bytes Lua allocates and the bytes the engine keeps for scripts
// (waypoints, names, forces, error reports, what objects made with .new() hold), counted against
// one limit.

namespace Vessin::Lua {

class ScriptBudget {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t(512) << 20;
    // The room that charges leave to Lua, so that a script refused at the limit can still run its
    // error, and its error handling, without a memory error in their place.
    static constexpr std::size_t kLuaReserve = std::size_t(64) << 10;

    // The process's budget, shared by every Lua state's allocator and every kept copy. It holds
    // only counts, so it stays valid while the last charges are refunded at exit.
    static ScriptBudget& Process();

    // Whether more bytes still fit beside what Lua and the engine hold now.
    bool Fits(std::size_t bytes) const;
    void SetLimit(std::size_t bytes) { mLimit = bytes; }
    std::size_t Limit() const { return mLimit; }
    std::size_t Kept() const { return mKept; }
    std::size_t LuaBytes() const { return mLua; }
    // Lua's side, kept up to date by the allocators.
    void AddLuaBytes(std::size_t bytes) { mLua += bytes; }
    void RemoveLuaBytes(std::size_t bytes) { mLua -= bytes; }

    // Bytes the engine keeps for a script, refunded when the charge is destroyed. A copy of a
    // charge is charged again without a check: copies are the engine's own (a cloned component).
    class Charge {
    public:
        Charge() = default;
        // Charges bytes, or throws std::runtime_error naming the limit and what asked
        // ("GameObject.name"), which the binding turns into a Lua error in the calling script.
        // Both refuse to take kLuaReserve.
        static Charge Take(std::size_t bytes, const char* what);
        // Charges bytes when they fit; an empty charge (Bytes() == 0) when they do not.
        static Charge TryTake(std::size_t bytes);
        Charge(const Charge& other);
        Charge(Charge&& other) noexcept;
        Charge& operator=(Charge other) noexcept;
        ~Charge();
        // Takes over another charge, for a list that keeps one charge for all its entries.
        void Add(Charge&& more) noexcept { mBytes += std::exchange(more.mBytes, 0); }
        std::size_t Bytes() const { return mBytes; }

    private:
        explicit Charge(std::size_t bytes);
        std::size_t mBytes = 0;
    };

private:
    std::size_t mLua = 0;
    std::size_t mKept = 0;
    std::size_t mLimit = kDefaultLimit;
};

// Sets a string a script hands the engine to keep, charged to the budget in place of the one it
// replaces; throws as Charge::Take does, leaving the old string.
void SetCharged(std::string& text, ScriptBudget::Charge& kept, std::string_view value,
                const char* what);

} // namespace Vessin::Lua
