// The scripting guide, docs/scripting.md, names every global, read-only table entry, table
// function and usertype member that the script API registers, so it cannot fall behind the
// bindings.
#include "engine/enginefixture.h"

#include "scripting/lua/luastate.h"
#include "scripting/scriptsystem.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {
namespace {

const char* const kGuidePath = VESSIN_SOURCE_DIR "/docs/scripting.md";

// Lua's own library tables: the guide names them, but their functions are Lua's, not ours.
const std::set<std::string> kLibraryTables = {"_G",      "coroutine", "string", "io",
                                              "package", "math",      "table"};

// What every usertype's metatable holds; only the operators a type defines are its own.
const std::set<std::string> kCommonMetamethods = {"__index", "__newindex", "__gc", "__eq",
                                                  "__metatable"};

// One name a script can reach, as the failure lists it, and the spellings the guide may use
// (each must open a code span and end at a character that cannot continue a name).
struct ApiName {
    std::string shown;
    std::vector<std::string> spellings;
};

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool Mentions(const std::string& guide, const std::string& spelling)
{
    const std::string opening = "`" + spelling;
    for (std::size_t at = guide.find(opening); at != std::string::npos;
         at = guide.find(opening, at + 1)) {
        const std::size_t end = at + opening.size();
        if (end < guide.size() && !IsNameCharacter(guide[end]))
            return true;
    }
    return false;
}

// The text without its HTML comments: the maintainers' note names examples, not entries.
std::string WithoutComments(std::string text)
{
    for (std::size_t open = text.find("<!--"); open != std::string::npos;
         open = text.find("<!--", open)) {
        const std::size_t close = text.find("-->", open);
        text.erase(open, close == std::string::npos ? std::string::npos : close + 3 - open);
    }
    return text;
}

// The string keys of the table at index, sorted.
std::vector<std::string> KeysOf(lua_State* L, int index)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + 1 + index;
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING)
            keys.emplace_back(lua_tostring(L, -1));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> KeysOfRef(lua_State* L, int ref)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    std::vector<std::string> keys = KeysOf(L, -1);
    lua_pop(L, 1);
    return keys;
}

class ScriptingGuideTest : public EngineFixture {
protected:
    // A state of its own, so that nothing another test's scripts left in the global state counts.
    void SetUp() override
    {
        EngineFixture::SetUp();
        ScriptSystem::RegisterApi(lua);
    }

    void AddMember(const std::vector<std::string>& owners, const std::string& member)
    {
        ApiName name{owners.front() + "." + member, {}};
        for (const std::string& owner : owners) {
            name.spellings.push_back(owner + "." + member);
            name.spellings.push_back(owner + ":" + member);
        }
        names.push_back(name);
    }

    // Every global, and the entries of the plain and read-only tables among them.
    void CollectGlobals()
    {
        lua_State* L = lua.Handle();
        for (const std::string& global : KeysOf(L, LUA_GLOBALSINDEX)) {
            names.push_back({global, {global}});
            lua_getfield(L, LUA_GLOBALSINDEX, global.c_str());
            if (lua_istable(L, -1) && !kLibraryTables.count(global))
                CollectTableEntries(global);
            lua_pop(L, 1);
        }
    }

    // The table on top: a read-only table answers from its metatable's __index table, a plain
    // table holds its entries itself; a usertype's class table is left to CollectUsertypes.
    void CollectTableEntries(const std::string& global)
    {
        lua_State* L = lua.Handle();
        if (!lua_getmetatable(L, -1)) {
            for (const std::string& key : KeysOf(L, -1))
                AddMember({global}, key);
            return;
        }
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1))
            for (const std::string& key : KeysOf(L, -1))
                if (key.rfind("__", 0) != 0)
                    AddMember({global}, key);
        lua_pop(L, 2);
    }

    // Globals that hold an engine object, by the type's record.
    std::vector<std::string> InstanceGlobalsOf(const Lua::TypeRecord& record)
    {
        lua_State* L = lua.Handle();
        std::vector<std::string> globals;
        for (const std::string& global : KeysOf(L, LUA_GLOBALSINDEX)) {
            lua_getfield(L, LUA_GLOBALSINDEX, global.c_str());
            if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1)) {
                if (lua_topointer(L, -1) == record.metatable)
                    globals.push_back(global);
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        return globals;
    }

    // The members and operators of every registered usertype, named after the type or after a
    // global that holds an object of it (Time for TimeSystem).
    void CollectUsertypes()
    {
        lua_State* L = lua.Handle();
        for (const Lua::TypeRecord* record : Lua::TypeRegistry::Of(L).Records()) {
            if (record->classTableRef == LUA_NOREF)
                continue;
            std::vector<std::string> owners = {record->name};
            for (const std::string& global : InstanceGlobalsOf(*record))
                if (global != record->name)
                    owners.push_back(global);
            for (const std::string& member : KeysOfRef(L, record->membersRef))
                AddMember(owners, member);
            for (const std::string& metamethod : KeysOfRef(L, record->metatableRef))
                if (!kCommonMetamethods.count(metamethod))
                    AddMember(owners, metamethod);
        }
    }

    Lua::LuaState lua;
    std::vector<ApiName> names;
};

TEST_F(ScriptingGuideTest, GuideNamesEveryNameTheScriptApiRegisters)
{
    std::ifstream file(kGuidePath);
    ASSERT_TRUE(file) << "cannot read the scripting guide " << kGuidePath;
    std::stringstream text;
    text << file.rdbuf();
    const std::string guide = WithoutComments(text.str());

    CollectGlobals();
    CollectUsertypes();
    // Walking the state must have found the API, or an empty guide would pass.
    ASSERT_GT(names.size(), 500u);

    std::vector<std::string> missing;
    for (const ApiName& name : names) {
        const bool found = std::any_of(name.spellings.begin(), name.spellings.end(),
                                       [&](const std::string& s) { return Mentions(guide, s); });
        if (!found) {
            std::string line = "  " + name.shown + "  (write `" + name.spellings.front() + "`";
            for (std::size_t i = 1; i < name.spellings.size(); ++i)
                line += " or `" + name.spellings[i] + "`";
            missing.push_back(line + ")");
        }
    }
    if (missing.empty())
        return;
    std::sort(missing.begin(), missing.end());
    std::string report;
    for (const std::string& line : missing)
        report += line + "\n";
    ADD_FAILURE() << kGuidePath << " does not name " << missing.size()
                  << " of the names scripts can reach:\n"
                  << report
                  << "Document each in the guide's section for its area, in backticks in one of "
                     "the forms shown (the rule is in the comment at the top of the guide).";
}

} // namespace
} // namespace Vessin
