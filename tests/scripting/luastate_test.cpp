#include "tests/scripting/gamefoldertest.h"

#include "scripting/lua/coroutines.h"

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace Vessin::Lua::Testing {
namespace {

TEST_F(LuaTest, OpensOnlyTheEngineLibraries)
{
    for (const char* present :
         {"coroutine", "string", "io", "package", "math", "table", "print", "pcall"}) {
        EXPECT_NE(Type(present), "nil") << present;
    }
    for (const char* absent : {"os", "debug", "bit", "ffi", "jit"}) {
        EXPECT_EQ(Type(absent), "nil") << absent;
    }
    EXPECT_TRUE(Bool("coroutine.resume(coroutine.create(function() end))"));
}

TEST(LuaStateTest, TheProcessStateIsOneObject)
{
    LuaState& first = LuaState::Global();
    EXPECT_EQ(&first, &LuaState::Global());
    EXPECT_NE(first.Handle(), nullptr);
}

// An error outside every protected call reaches the panic handler, which reports it and unwinds
// to the caller instead of ending the process; the state still runs afterwards.
TEST(LuaStateTest, ThePanicHandlerReportsAndUnwinds)
{
    LuaState lua;
    std::string caught;
    ::testing::internal::CaptureStderr();
    // On a thread of its own: the test runner's catch-all would take the Lua error before the
    // handler, where the engine has none.
    std::thread([&] {
        try {
            lua_pushstring(lua.Handle(), "boom");
            lua_error(lua.Handle());
        } catch (const LuaPanic& panic) {
            caught = panic.message;
        }
    }).join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Lua] PANIC: unprotected error in call to Lua API (boom)\n");
    EXPECT_EQ(caught, "boom");
    lua_settop(lua.Handle(), 0);
    EXPECT_TRUE(lua.RunString("return 1").Valid());
}

// The engine's references to the base functions stay what they were, whatever scripts do to the
// globals.
TEST_F(LuaTest, TheEngineKeepsItsOwnBaseFunctions)
{
    lua.Get("xpcall").Push(L());
    const void* xpcall = lua_topointer(L(), -1);
    lua_pop(L(), 1);
    Ok("xpcall = nil pcall = function() end tostring = 1 error = nil");
    lua.EngineLibrary().Get("xpcall").Push(L());
    EXPECT_EQ(lua_topointer(L(), -1), xpcall);
    lua_pop(L(), 1);
    for (const char* name :
         {"pcall", "error", "tostring", "type", "setmetatable", "rawget", "rawset", "traceback"})
        EXPECT_EQ(lua.EngineLibrary().Get(name).Type(), LUA_TFUNCTION) << name;
}

// tostring answers as the library's does: structures nest through __tostring as deep as the stack
// allows and a __tostring may yield; but one that returns tostring of its own value ends in an
// error instead of looping for ever, and the state is whole again afterwards.
TEST_F(LuaTest, ToStringNestsAsDeepAsTheStackAndEndsASelfRecursiveMetamethod)
{
    Ok("named = setmetatable({}, { __tostring = function() return 'named' end })"
       "looped = setmetatable({}, { __tostring = function(self) return tostring(self) end })"
       "function Chain(depth)"
       "  local link = setmetatable({}, { __tostring = function() return tostring(depth) end })"
       "  for i = 1, depth do"
       "    local inner = link"
       "    link = setmetatable({}, { __tostring = function() return tostring(inner) end })"
       "  end"
       "  return tostring(link)"
       "end "
       "function Nested(depth)"
       "  local node = setmetatable({}, { __tostring = function() return 'x' end })"
       "  local wrap = { __tostring = function(t) return '(' .. tostring(t.child) .. ')' end }"
       "  for i = 1, depth do node = setmetatable({ child = node }, wrap) end"
       "  return #tostring(node)"
       "end");
    EXPECT_EQ(String("tostring(12)"), "12");
    EXPECT_EQ(String("tostring(nil)"), "nil");
    EXPECT_EQ(String("tostring(named)"), "named");
    for (const int depth : {150, 250, 5000}) {
        EXPECT_EQ(String("Chain(" + std::to_string(depth) + ")"), std::to_string(depth));
        EXPECT_EQ(Number("Nested(" + std::to_string(depth) + ")"), 2 * depth + 1);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_NE(Run("tostring(looped)").find("stack overflow"), std::string::npos);
        EXPECT_EQ(String("Chain(250)"), "250");
    }
    EXPECT_NE(Run("tostring()").find("bad argument #1 to 'tostring'"), std::string::npos);
    Ok("yielding = setmetatable({}, { __tostring = function() return coroutine.yield('paused') end })"
       "resumable = coroutine.wrap(function() return 'got ' .. tostring(yielding) end)");
    EXPECT_EQ(String("resumable()"), "paused");
    EXPECT_EQ(String("resumable('text')"), "got text");
}

class LoaderTest : public GameFolderLuaTest {};

// Every way a script loads code takes text only, with the message a script file gets; text loads
// as before.
TEST_F(LoaderTest, LoadersTakeTextOnly)
{
    const std::string dir = "scripts";
    std::filesystem::create_directories(dir);
    Ok("dumped = string.dump(function() return 'ran' end)"
       "local file = io.open('" + dir + "/binary.lua', 'wb') file:write(dumped) file:close()"
       "file = io.open('" + dir + "/mod.lua', 'w') file:write(\"return ... .. ' loaded'\") file:close()"
       "file = io.open('" + dir + "/values.lua', 'w') file:write('return 1, 2') file:close()"
       "package.path = '" + dir + "/?.lua'"
       "function Pieces(text) return function() local piece = text text = nil return piece end end");
    const std::string kTextOnly = ": a precompiled chunk; scripts are loaded as text only";
    struct Case {
        std::string code;
        std::string message;
    };
    const Case refused[] = {
        {"select(2, loadstring(dumped))", "loadstring" + kTextOnly},
        {"select(2, load(dumped))", "load" + kTextOnly},
        {"select(2, load(dumped, '=named'))", "=named" + kTextOnly},
        {"select(2, load(Pieces(dumped)))", "load" + kTextOnly},
        {"select(2, loadfile('" + dir + "/binary.lua'))", dir + "/binary.lua" + kTextOnly},
        {"select(2, pcall(dofile, '" + dir + "/binary.lua'))", dir + "/binary.lua" + kTextOnly},
        {"select(2, pcall(require, 'binary'))",
         "error loading module 'binary' from file '" + dir + "/binary.lua':\n\t" + dir +
             "/binary.lua" + kTextOnly},
    };
    for (const Case& c : refused)
        EXPECT_NE(String(c.code).find(c.message), std::string::npos) << c.code << ": " << String(c.code);

    EXPECT_EQ(String("loadstring('return 1 + 1')() .. ''"), "2");
    EXPECT_EQ(String("load(Pieces('return \\'pieces\\''))()"), "pieces");
    EXPECT_EQ(String("load('return x', 'chunk', 't', { x = 'own env' })()"), "own env");
    EXPECT_EQ(String("select(2, load('return +'))"), "[string \"return +\"]:1: unexpected symbol near '+'");
    EXPECT_EQ(String("require('mod')"), "mod loaded");
    EXPECT_EQ(Number("select('#', dofile('" + dir + "/values.lua'))"), 2);
    EXPECT_NE(Run("dofile()").find("bad argument #1 to 'dofile'"), std::string::npos);
    EXPECT_NE(String("select(2, pcall(require, 'absent'))").find("no file '" + dir + "/absent.lua'"),
              std::string::npos);
}

// A script cannot reach native code: no package.loadlib, no searchers of C modules, no io.popen;
// require still finds Lua files and preloaded modules.
TEST_F(LuaTest, NoNativeCodeReachesScripts)
{
    EXPECT_EQ(Type("package.loadlib"), "nil");
    EXPECT_EQ(Type("io.popen"), "nil");
    EXPECT_EQ(Number("#package.loaders"), 2);
    Ok("package.cpath = '/usr/lib/x86_64-linux-gnu/lib?.so' package.path = ''"
       "package.preload.kept = function() return 'preloaded' end");
    EXPECT_NE(String("select(2, pcall(require, 'c'))").find("module 'c' not found"), std::string::npos);
    EXPECT_EQ(String("require('kept')"), "preloaded");
}

// Coroutines resumed inside each other more than kMaxCoroutineNesting deep fail as a resume fails;
// below that, and across yields, they answer as the library's own.
TEST_F(LuaTest, CoroutineNestingIsBounded)
{
    Ok("function Wrapped() return coroutine.wrap(Wrapped)() end "
       "function Nest(depth) if depth == 0 then return 'bottom' end return coroutine.wrap(Nest)(depth - 1) end "
       "generator = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)");
    const std::string bound = std::to_string(kMaxCoroutineNesting);
    const std::string nested = "coroutines nested more than " + bound + " deep";
    EXPECT_NE(Run("Wrapped()").find(nested), std::string::npos);
    EXPECT_EQ(String("Nest(" + bound + ")"), "bottom");
    EXPECT_NE(Run("Nest(" + bound + " + 1)").find(nested), std::string::npos);
    EXPECT_EQ(String("Nest(" + bound + ")"), "bottom")
        << "the count is whole again after the error";
    EXPECT_EQ(Number("generator() + generator() + generator()"), 6);
    EXPECT_NE(Run("generator() generator()").find("cannot resume dead coroutine"), std::string::npos);
    EXPECT_EQ(String("select(3, coroutine.resume(coroutine.create(function()"
                     " return coroutine.resume(coroutine.running()) end)))"),
              "cannot resume running coroutine");
    EXPECT_NE(Run("coroutine.resume(1)").find("bad argument #1 to 'resume' (coroutine expected)"),
              std::string::npos);
    EXPECT_EQ(Type("select(2, coroutine.resume(coroutine.create(function() error({}) end)))"),
              "table");
}

TEST(LuaStateTest, ClosingTheStateDestroysLuaOwnedValues)
{
    Counted::Reset();
    {
        LuaState lua;
        lua.NewUsertype<Counted>("Counted", Constructors<Counted(int)>());
        ASSERT_TRUE(lua.RunString("kept = Counted.new(1) other = { Counted.new(2) }").Valid());
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(Counted::destroyed, 2);
}

using TableTest = BoundTest;

TEST_F(TableTest, EnumerationTablesAreReadOnly)
{
    lua.NewEnum("COMPONENT_TYPES",
                {{"TRANSFORM", 0}, {"SPRITE", 1}, {"SCRIPT", 3}, {"UI_COMPONENT", 6}});
    EXPECT_DOUBLE_EQ(Number("COMPONENT_TYPES.UI_COMPONENT"), 6.0);
    EXPECT_EQ(Type("COMPONENT_TYPES.KEY_F1"), "nil");
    std::string error = Run("COMPONENT_TYPES.SCRIPT = 9");
    EXPECT_NE(
        error.find("[string \"chunk\"]:1: sol: cannot modify the elements of an enumeration table"),
        std::string::npos)
        << error;
    EXPECT_NE(Run("COMPONENT_TYPES.NEW = 1")
                  .find("sol: cannot modify the elements of an enumeration table"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(Number("COMPONENT_TYPES.SCRIPT"), 3.0);
    // The table itself holds nothing: raw reads and pairs see it empty.
    EXPECT_EQ(Type("rawget(COMPONENT_TYPES, 'SCRIPT')"), "nil");
    EXPECT_EQ(Type("next(COMPONENT_TYPES)"), "nil");
}

TEST_F(TableTest, PlainTablesAndGlobalFunctions)
{
    LuaTable console = lua.NewTable("Console");
    std::string written;
    console.Set("WriteLine", [&written](const std::string& text) { written += text + "\n"; });
    console.Set("Version", 2);
    Ok("Console.WriteLine('hi')");
    EXPECT_EQ(written, "hi\n");
    EXPECT_NE(Run("Console.WriteLine(42)").find("string expected, got number"), std::string::npos);
    EXPECT_NE(Run("Console:WriteLine('hi')").find("string expected, got table"), std::string::npos);
    EXPECT_DOUBLE_EQ(Number("Console.Version"), 2.0);
    EXPECT_EQ(console.Get("Version").Type(), LUA_TNUMBER);
    // Scripts may replace entries of plain tables.
    Ok("Console.WriteLine = nil");
    EXPECT_TRUE(console.Get("WriteLine").IsNil());

    lua.Set("IsInRange",
            [](float value, float low, float high) { return !(value < low || value > high); });
    EXPECT_TRUE(Bool("IsInRange(5, 5, 10)"));
    EXPECT_FALSE(Bool("IsInRange(10.5, 5, 10)"));
    // A lua_CFunction is stored as it is.
    lua.Set("RawTop", static_cast<lua_CFunction>([](lua_State* L) {
                lua_pushnumber(L, lua_gettop(L));
                return 1;
            }));
    EXPECT_DOUBLE_EQ(Number("RawTop(1, 2, 3)"), 3.0);
    EXPECT_EQ(lua.Get("RawTop").Type(), LUA_TFUNCTION);
    EXPECT_EQ(lua.Globals().Get("IsInRange").Type(), LUA_TFUNCTION);
    // A table made from C++ and stored under a global is the same table.
    LuaTable made = LuaTable::Create(L());
    made.Set("Answer", 42);
    lua.Set("Made", made);
    EXPECT_DOUBLE_EQ(Number("Made.Answer"), 42.0);
    Ok("Made.Extra = true");
    EXPECT_EQ(made.Get("Extra").Type(), LUA_TBOOLEAN);
}

TEST_F(TableTest, ChunksRunInTheGlobalEnvironment)
{
    CallResult result = lua.RunString("function Twice(x) return x * 2 end");
    EXPECT_TRUE(result.Valid());
    EXPECT_DOUBLE_EQ(Number("Twice(4)"), 8.0);
    result = lua.RunString("this is not lua", "broken");
    EXPECT_EQ(result.status, CallStatus::Syntax);
    EXPECT_NE(result.message.find("[string \"broken\"]:1:"), std::string::npos);
}

} // namespace
} // namespace Vessin::Lua::Testing
