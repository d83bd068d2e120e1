/*
 * Exercises the protected-call layer on a fixture-owned Lua state. ProtectedFunction,
 * RunProtected, LoadBuffer and LoadFile return a status and message instead of unwinding, with a
 * handler that appends a traceback. LuaEnvironment gives a chunk its own globals that fall back to
 * the global table. LuaRef handles keep values alive across copies, moves, collections and
 * finished coroutines. Further tests cover the memory limit Lua shares with ScriptBudget charges,
 * failing finalizers and newproxy proxies. Many tests also check lua_gettop, so each path must
 * leave the stack as it found it.
 */
#include "tests/scripting/luatestsupport.h"

#include "scripting/lua/chunkloader.h"
#include "scripting/lua/luaenvironment.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace Vessin::Lua::Testing {
namespace {

using ProtectedCallTest = BoundTest;

// The error text without the traceback the handler appends.
std::string FirstLine(const std::string& message)
{
    // When the message has no newline, find returns npos and substr keeps the whole string;
    // "a\nstack traceback:..." gives "a".
    return message.substr(0, message.find('\n'));
}

TEST_F(ProtectedCallTest, StatusNames)
{
    // Each pair ties one status to the lower-case name CallStatusName must return for it.
    const std::pair<CallStatus, const char*> names[] = {
        {CallStatus::Ok, "ok"},           {CallStatus::Yielded, "yielded"},
        {CallStatus::Runtime, "runtime"}, {CallStatus::Syntax, "syntax"},
        {CallStatus::Memory, "memory"},   {CallStatus::Handler, "handler"},
        {CallStatus::File, "file"},
    };
    for (const auto& [status, name] : names) {
        EXPECT_STREQ(CallStatusName(status), name);
    }
}

TEST_F(ProtectedCallTest, AFunctionHasThreeStates)
{
    // A default-constructed function holds no reference at all, so it is neither bound nor a
    // function, and its call result is not Valid.
    ProtectedFunction unbound;
    EXPECT_FALSE(unbound.IsBound());
    EXPECT_FALSE(unbound.IsFunction());
    EXPECT_FALSE(unbound.Call().Valid());

    // A missing global binds a reference to nil: IsBound is true but IsFunction is false, and the
    // call fails inside Lua with its own Runtime error.
    ProtectedFunction nilBound(lua.Get("NoSuchFunction"));
    EXPECT_TRUE(nilBound.IsBound());
    EXPECT_FALSE(nilBound.IsFunction());
    CallResult result = nilBound.Call(1);
    EXPECT_EQ(result.status, CallStatus::Runtime);
    EXPECT_EQ(FirstLine(result.message), "attempt to call a nil value");

    // Add reads v.x, so the second argument must reach Lua as a Vec2 whether passed by pointer or
    // by value; total goes 0 + 1.5 + 10 = 11.5, then 11.5 + 2 + 20 = 33.5.
    Ok("total = 0 function Add(n, v) total = total + n + v.x end");
    ProtectedFunction add(lua.Get("Add"));
    EXPECT_TRUE(add.IsBound());
    EXPECT_TRUE(add.IsFunction());
    Vec2 v(10, 0);
    EXPECT_TRUE(add.Call(1.5, &v).Valid());
    EXPECT_TRUE(add.Call(2, Vec2(20, 0)).Valid());
    EXPECT_DOUBLE_EQ(Number("total"), 33.5);
    // Arguments, the function and its results must all be gone from the stack after both calls.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ProtectedCallTest, TheDefaultHandlerNamesUnknownErrorsAndAddsATraceback)
{
    // kind picks the error shape: 1 a string with position, 2 a table, 3 the number 42 at level 0
    // so no position is added, anything else indexing a nil local.
    Ok("function Fails(kind) if kind == 1 then error('plain text') elseif kind == 2 then error({}) "
       "elseif kind == 3 then error(42, 0) else local x = nil; return x.field end end");
    ProtectedFunction fails(lua.Get("Fails"));
    CallResult text = fails.Call(1);
    EXPECT_EQ(text.status, CallStatus::Runtime);
    EXPECT_EQ(FirstLine(text.message), "[string \"chunk\"]:1: plain text");
    EXPECT_NE(text.message.find("stack traceback:"), std::string::npos);
    // The traceback must reach down into the error function's frame; the whole message is printed
    // if it does not.
    EXPECT_NE(text.message.find("in function 'error'"), std::string::npos) << text.message;
    // A table and even a number, which Lua could print, both get the handler's fixed text instead
    // of being converted.
    for (int kind : {2, 3}) {
        CallResult unknown = fails.Call(kind);
        EXPECT_EQ(FirstLine(unknown.message),
                  "An unknown error has triggered the default error handler");
        EXPECT_NE(unknown.message.find("stack traceback:"), std::string::npos);
    }
    // Lua's own runtime errors name the variable, so the check only searches the first line for
    // that phrase.
    EXPECT_NE(FirstLine(fails.Call(4).message).find("attempt to index local 'x' (a nil value)"),
              std::string::npos);
    // A bound function's own error passes through the handler too.
    Ok("Distance = Vec2.new().Distance");
    // Distance is taken from a Vec2 instance and called with a number where a Vec2 belongs, so the
    // argument check inside the bound function fails; that error reaches the same handler, and '?'
    // shows the function has no known name.
    CallResult bad = ProtectedFunction(lua.Get("Distance")).Call(Vec2(), 3);
    EXPECT_EQ(FirstLine(bad.message), "bad argument #2 to '?' (Vec2 expected, got number)");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ProtectedCallTest, EnvironmentsIsolateGlobals)
{
    lua.Set("Shared", 5);
    LoadResult first = LoadBuffer(
        L(), "counter = Shared + 1 function Bump() counter = counter + 1 return counter end",
        "first");
    // Both chunks are loaded before either gets an environment, so loading alone must not run
    // them.
    LoadResult second = LoadBuffer(L(), "counter = 100 Shared = 'shadowed'", "second");
    ASSERT_TRUE(first.Valid());
    ASSERT_TRUE(second.Valid());
    LuaEnvironment one = LuaEnvironment::Create(L());
    LuaEnvironment two = LuaEnvironment::Create(L());
    // Environments are set before Call, since a chunk resolves its globals against its environment
    // only when it runs.
    ASSERT_TRUE(first.chunk.SetEnvironment(one));
    ASSERT_TRUE(second.chunk.SetEnvironment(two));
    EXPECT_TRUE(first.chunk.Call().Valid());
    EXPECT_TRUE(second.chunk.Call().Valid());

    // The global table is untouched: counter and the shadowing Shared landed in the environments,
    // while first read Shared through its fallback to compute 5 + 1 = 6.
    EXPECT_DOUBLE_EQ(Number("Shared"), 5.0);
    EXPECT_EQ(Type("counter"), "nil");
    EXPECT_EQ(lua_gettop(L()), 0);
    // Bump was defined while first ran, so it increments first's counter: 6 + 1 = 7.
    ProtectedFunction bump(one.Lookup("Bump"));
    // Functions defined in a chunk keep its environment.
    EXPECT_TRUE(bump.Call().Valid());
    LuaRef counter = one.Lookup("counter");
    counter.Push(L());
    EXPECT_DOUBLE_EQ(lua_tonumber(L(), -1), 7.0);
    lua_pop(L(), 1);
    two.Lookup("Shared").Push(L());
    EXPECT_STREQ(lua_tostring(L(), -1), "shadowed");
    lua_pop(L(), 1);
    // Names the environment lacks come from the global table; unknown names are nil.
    EXPECT_EQ(one.Lookup("Vec2").Type(), LUA_TTABLE);
    EXPECT_TRUE(one.Lookup("Missing").IsNil());
    Body body;
    // Set writes straight into the environment; a Body pointer arrives as userdata.
    one.Set("gameObject", &body);
    EXPECT_EQ(one.Lookup("gameObject").Type(), LUA_TUSERDATA);
}

TEST_F(ProtectedCallTest, LookupsNeverRunLuaCode)
{
    // The global table now raises on any missing key; Lookup must not call that __index function,
    // so an absent name yields nil instead of an error while Vec2 still resolves.
    Ok("setmetatable(_G, { __index = function(t, k) error('strict: ' .. k) end })");
    LuaEnvironment environment = LuaEnvironment::Create(L());
    EXPECT_TRUE(environment.Lookup("Update").IsNil());
    EXPECT_EQ(environment.Lookup("Vec2").Type(), LUA_TTABLE);
    // A cycle of __index tables ends too.
    Ok("loop = {} setmetatable(loop, { __index = loop })");
    // A LuaEnvironment can also wrap an existing table, not only a new one.
    LuaEnvironment looped(lua.Get("loop"));
    EXPECT_TRUE(looped.Lookup("anything").IsNil());
}

class TemporaryFile {
public:
    // mkstemp replaces the six X characters with a unique suffix and creates the file; the
    // descriptor is closed and the contents written through ofstream in binary, so bytes go out
    // unchanged.
    explicit TemporaryFile(const std::string& contents)
    {
        // In the working directory, the game folder of these tests.
        char name[] = "vessin_lua_XXXXXX";
        int fd = mkstemp(name);
        close(fd);
        path = name;
        std::ofstream(path, std::ios::binary) << contents;
    }
    // Removal happens at scope end, including when an ASSERT returns early.
    ~TemporaryFile() { std::remove(path.c_str()); }
    std::string path;
};

// A precompiled chunk runs unchecked in the VM, so script files are compiled as text only.
TEST_F(ProtectedCallTest, ChunksLoadFromTextFilesOnly)
{
    TemporaryFile text("value = (value or 0) + 1");
    // value starts nil, so (nil or 0) + 1 gives 1.
    LoadResult load = LoadFile(L(), text.path);
    ASSERT_TRUE(load.Valid()) << load.message;
    EXPECT_TRUE(load.chunk.Call().Valid());
    EXPECT_DOUBLE_EQ(Number("value"), 1.0);

    // string.dump returns the function's bytecode; written to a file it forms a precompiled chunk
    // that LoadFile must refuse.
    Ok("dumped = string.dump(function() value = value * 10 end)");
    lua.Get("dumped").Push(L());
    std::size_t length = 0;
    // Reading with a length copies every byte into the string, including any zero bytes.
    const char* bytes = lua_tolstring(L(), -1, &length);
    TemporaryFile binary(std::string(bytes, length));
    lua_pop(L(), 1);
    load = LoadFile(L(), binary.path);
    EXPECT_EQ(load.status, CallStatus::Syntax);
    EXPECT_FALSE(load.chunk.IsBound());
    EXPECT_EQ(load.message, binary.path + ": a precompiled chunk; scripts are loaded as text only");
    EXPECT_EQ(lua_gettop(L()), 0);
    // value is still 1, so the dumped function, which would multiply it by 10, never ran.
    EXPECT_DOUBLE_EQ(Number("value"), 1.0);

    // An unreadable path is a File status, kept apart from the Syntax status of bad text.
    load = LoadFile(L(), "/nonexistent/script.lua");
    EXPECT_EQ(load.status, CallStatus::File);
    EXPECT_FALSE(load.chunk.IsBound());
    EXPECT_NE(load.message.find("cannot open /nonexistent/script.lua"), std::string::npos);

    TemporaryFile broken("function (");
    load = LoadFile(L(), broken.path);
    EXPECT_EQ(load.status, CallStatus::Syntax);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ProtectedCallTest, FilesRunInEnvironmentsOfTheirOwnEvenWhileTheyRun)
{
    // Each run counts n up from nil, so sharing one environment would make the second run see 2.
    TemporaryFile file("n = (n or 0) + 1\nfunction Get() return n end\n");
    // getter calls the run's Get with plain lua_call and pops its single result as a double.
    auto getter = [this](const FileRun& run) {
        run.environment.Get("Get").Push(L());
        lua_call(L(), 0, 1);
        const double value = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return value;
    };
    const FileRun first = RunFileInNewEnvironment(L(), file.path);
    const FileRun second = RunFileInNewEnvironment(L(), file.path);
    ASSERT_TRUE(first.load.Valid() && first.run.Valid()) << first.run.message;
    ASSERT_TRUE(second.load.Valid() && second.run.Valid()) << second.run.message;
    EXPECT_EQ(getter(first), 1.0);
    EXPECT_EQ(getter(second), 1.0) << "each run counts in its own environment";

    // The next run must see n = 10 from the rewritten text, not code compiled from the old one.
    std::ofstream(file.path, std::ios::trunc) << "n = 10\nfunction Get() return n end\n";
    EXPECT_EQ(getter(RunFileInNewEnvironment(L(), file.path)), 10.0) << "changed text recompiles";

    // A file that runs itself again while it runs keeps its own environment.
    std::ofstream(file.path, std::ios::trunc)
        << "if not _G.again then _G.again = true RunAgain() end\nmine = true\n";
    // RunAgain starts a second run of the same file from inside the first; _G.again lives in the
    // real global table, so it stops the recursion after one level while each run's own globals
    // start empty.
    std::vector<FileRun> inner;
    lua.Set("RunAgain", [&] { inner.push_back(RunFileInNewEnvironment(L(), file.path)); });
    const FileRun outer = RunFileInNewEnvironment(L(), file.path);
    ASSERT_TRUE(outer.run.Valid()) << outer.run.message;
    ASSERT_EQ(inner.size(), 1u);
    // Both environments got mine, so the inner run neither replaced nor disturbed the outer run's
    // environment.
    EXPECT_EQ(outer.environment.Get("mine").Type(), LUA_TBOOLEAN);
    EXPECT_EQ(inner[0].environment.Get("mine").Type(), LUA_TBOOLEAN);

    // A file that cannot be opened gets no environment at all.
    const FileRun missing = RunFileInNewEnvironment(L(), "/nonexistent/script.lua");
    EXPECT_EQ(missing.load.status, CallStatus::File);
    EXPECT_FALSE(missing.environment.IsBound());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ProtectedCallTest, ReferencesCopyMoveAndRelease)
{
    // Counted::alive counts live Counted objects; once held is nil, first is the only thing
    // keeping this one alive.
    Ok("held = Counted.new(3)");
    LuaRef first = lua.Get("held");
    Ok("held = nil");
    {
        // The copy and the move target both hold the object; the moved-from reference is unbound
        // until the copy assignment rebinds it.
        LuaRef copy = first;
        LuaRef moved = std::move(first);
        EXPECT_FALSE(first.IsBound());
        first = copy;
        Collect();
        EXPECT_EQ(Counted::alive, 1);
        EXPECT_EQ(moved.Type(), LUA_TUSERDATA);
    }
    // copy and moved are destroyed at the block's end, but first still holds the object through
    // collection.
    Collect();
    EXPECT_EQ(Counted::alive, 1);
    // Reset drops the last reference, so the next collection frees the object.
    first.Reset();
    Collect();
    EXPECT_EQ(Counted::alive, 0);

    // A reference to nil is still bound, unlike a default LuaRef, whose Type is LUA_TNONE.
    LuaRef nil = lua.Get("held");
    EXPECT_TRUE(nil.IsBound());
    EXPECT_TRUE(nil.IsNil());
    EXPECT_EQ(nil.Type(), LUA_TNIL);
    LuaRef nilCopy = nil;
    EXPECT_TRUE(nilCopy.IsBound());
    EXPECT_EQ(LuaRef().Type(), LUA_TNONE);
}

TEST_F(ProtectedCallTest, ReferencesTakenInsideACoroutineOutliveIt)
{
    LuaRef kept;
    lua.Set("Keep", [&kept](LuaRef value) { kept = std::move(value); });
    // The closure is taken while the coroutine runs; the coroutine is then left suspended with
    // nothing referring to it, so collection can free its thread, and kept must still hold a
    // callable function.
    Ok("local co = coroutine.create(function() Keep(function(x) return x end) coroutine.yield() "
       "end) "
       "coroutine.resume(co) co = nil");
    Collect();
    EXPECT_EQ(kept.Type(), LUA_TFUNCTION);
    ProtectedFunction function(kept);
    EXPECT_TRUE(function.Call(1).Valid());
}

} // namespace
} // namespace Vessin::Lua::Testing

namespace Vessin::Lua::Testing {
namespace {

// A protected section reports what went wrong inside it with the true status, leaves the stack as
// it found it, and keeps its results when it succeeds.
TEST_F(ProtectedCallTest, SectionsEndInAStatusInsteadOfThePanicHandler)
{
    // strict raises on every new key at level 0, so its message carries no position prefix.
    Ok("strict = setmetatable({}, { __newindex = function(t, k) error('undeclared ' .. k, 0) end "
       "})");
    // This 7 sits below a section taking 0 arguments and 0 results; after the failure the stack
    // must again hold only it.
    lua_pushinteger(L(), 7);
    // lua_setfield triggers strict's __newindex, and that error must come back as a Runtime result
    // with a traceback.
    CallResult failed = RunProtected(L(), 0, 0, [](lua_State* S) {
        lua_getfield(S, LUA_GLOBALSINDEX, "strict");
        lua_pushinteger(S, 1);
        lua_setfield(S, -2, "name");
        return 0;
    });
    EXPECT_EQ(failed.status, CallStatus::Runtime);
    EXPECT_EQ(FirstLine(failed.message), "undeclared name");
    EXPECT_NE(failed.message.find("stack traceback:"), std::string::npos);
    ASSERT_EQ(lua_gettop(L()), 1);

    // A C++ exception from the section becomes a Runtime result carrying what(); the 7 was passed
    // as the one argument, and a failed section removes its arguments too.
    CallResult thrown =
        RunProtected(L(), 1, 0, [](lua_State*) -> int { throw std::runtime_error("from C++"); });
    EXPECT_EQ(thrown.status, CallStatus::Runtime);
    EXPECT_EQ(FirstLine(thrown.message), "from C++");
    EXPECT_EQ(lua_gettop(L()), 0) << "the argument went with the failure";

    lua_pushinteger(L(), 20);
    // Index 1 inside the section is its argument: 20 + 1 = 21, and the one result replaces the
    // argument on the caller's stack.
    CallResult summed = RunProtected(L(), 1, 1, [](lua_State* S) {
        lua_pushinteger(S, lua_tointeger(S, 1) + 1);
        return 1;
    });
    EXPECT_TRUE(summed.Valid());
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(lua_tointeger(L(), 1), 21);
    lua_pop(L(), 1);
}

// Past the state's memory limit an allocation fails with a memory error wherever it happens, in
// script code or inside a bound function, and the state works again afterwards.
TEST_F(ProtectedCallTest, MemoryErrorsAreTrueAndTheStateRecovers)
{
    // The limit sits 16 MiB above current use, so each hoard below runs out quickly.
    lua.SetMemoryLimit(lua.MemoryUsed() + (std::size_t(16) << 20));
    // Strings, Vec2 values and Body objects are allocated, so an allocation failing inside a bound
    // constructor must also come back as a Memory status with Lua's exact message.
    for (const char* hoard : {"local t = {} while true do t[#t + 1] = ('x'):rep(4096) .. #t end",
                              "local t = {} while true do t[#t + 1] = Vec2.new(1, 2) end",
                              "local t = {} while true do t[#t + 1] = Body.new() end"}) {
        CallResult result = lua.RunString(hoard);
        EXPECT_EQ(result.status, CallStatus::Memory) << hoard << ": " << result.message;
        EXPECT_EQ(result.message, "not enough memory");
        // Once the failed chunk's table is unreachable, about 100000 bytes of new strings must fit
        // again; Run returns an empty string on success.
        EXPECT_EQ(Run("kept = {} for i = 1, 1000 do kept[i] = ('y'):rep(100) end"), "") << hoard;
        EXPECT_EQ(lua_gettop(L()), 0);
    }
}

// The bytes the engine keeps for scripts and Lua's own share one limit: a charge past it is refused
// with the limit in its message, Lua cannot allocate while the charges fill it, and refunding them
// gives the room back.
TEST_F(ProtectedCallTest, KeptBytesAndLuaShareTheScriptBudget)
{
    using Charge = ScriptBudget::Charge;
    // The budget is process-wide, so the guard struct puts its limit back when the test ends, even
    // after a failed assertion.
    ScriptBudget& budget = ScriptBudget::Process();
    struct LimitRestored {
        std::size_t limit;
        ~LimitRestored() { ScriptBudget::Process().SetLimit(limit); }
    } restored{budget.Limit()};
    const std::size_t keptBefore = budget.Kept();
    // This leaves 16 MiB above what Lua and earlier charges already use; 2048 charges of 16 KiB
    // would need 32 MiB, so Take must refuse partway.
    budget.SetLimit(budget.LuaBytes() + keptBefore + (std::size_t(16) << 20));
    {
        std::vector<Charge> kept;
        std::string refusal;
        try {
            for (int i = 0; i < 2048; ++i)
                kept.push_back(Charge::Take(std::size_t(16) << 10, "Test.Keep"));
        } catch (const std::runtime_error& error) {
            refusal = error.what();
        }
        // rfind at position 0 returning 0 means the message starts with the tag passed to Take,
        // the current limit in bytes and the size that did not fit.
        EXPECT_EQ(refusal.rfind("Test.Keep: script memory limit of " +
                                    std::to_string(budget.Limit()) + " bytes reached (16384 more",
                                0),
                  0u)
            << refusal;
        // At most 1024 charges of 16 KiB fit in the headroom; over 900 shows the refusal came near
        // the limit, not early.
        EXPECT_GT(kept.size(), 900u);
        // TryTake refuses without throwing and hands back a charge of 0 bytes.
        EXPECT_EQ(Charge::TryTake(std::size_t(16) << 10).Bytes(), 0u);
        CallResult result =
            lua.RunString("local t = {} for i = 1, 64 do t[i] = ('x'):rep(4096) .. i end");
        EXPECT_EQ(result.status, CallStatus::Memory) << result.message;

        // Copying the vector charges each element again, doubling the kept bytes; destroying both
        // vectors at the block end refunds them all.
        std::vector<Charge> copies = kept;
        EXPECT_EQ(budget.Kept(), keptBefore + 2 * kept.size() * (std::size_t(16) << 10))
            << "a copy is charged again";
    }
    EXPECT_EQ(budget.Kept(), keptBefore);
    // With the charges refunded, the same Lua code that failed above now succeeds.
    EXPECT_EQ(Run("local t = {} for i = 1, 64 do t[i] = ('x'):rep(4096) .. i end"), "");
}

// A script's finalizer never raises into whatever started the collection, also in compiled code:
// its failure is reported with its traceback and the code that allocated goes on.
TEST_F(ProtectedCallTest, FailingFinalizersAreReportedWhereverTheCollectorRuns)
{
    // printedBy runs code, expects it to succeed and returns what was written to stdout meanwhile.
    auto printedBy = [this](const std::string& code) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Run(code), "") << code;
        return ::testing::internal::GetCapturedStdout();
    };
    lua.EnableHiddenCompiler();
    // Each round drops a proxy whose __gc raises, then allocates 200000 small tables so collection
    // runs during ordinary allocation; finalized reaching 3 and survived being set show no
    // finalizer error stopped the chunk.
    const std::string printed = printedBy(R"(
        finalized = 0
        for round = 1, 3 do
            local proxy = newproxy(true)
            getmetatable(proxy).__gc = function() finalized = finalized + 1 error('finalizer failed') end
            proxy = nil
            for i = 1, 200000 do local garbage = { i } end
        end
        collectgarbage()
        collectgarbage()
        survived = true)");
    EXPECT_TRUE(Bool("survived"));
    EXPECT_DOUBLE_EQ(Number("finalized"), 3.0);
    EXPECT_NE(printed.find("SCRIPT: runtime error\n\t[string \"chunk\"]:5: finalizer failed\n"
                           "stack traceback:"),
              std::string::npos)
        << printed;
    // With script finalizers disabled the __gc function does not run, so nothing is printed.
    lua.SetScriptFinalizersEnabled(false);
    EXPECT_EQ(printedBy("getmetatable(newproxy(true)).__gc = function() print('ran') end "
                        "collectgarbage() collectgarbage()"),
              "");
}

// The proxy's script sees the table it filled as the metatable, and every event reaches it.
TEST_F(ProtectedCallTest, GuardedProxiesKeepTheirEvents)
{
    // newproxy(true) gives a userdata with a fresh metatable and newproxy(p) shares p's;
    // mt.__newindex is set to stored before p.key is written, so that write lands in stored.
    Ok(R"(
        p = newproxy(true)
        mt = getmetatable(p)
        mt.__index = function(u, k) return k .. '!' end
        mt.__call = function(u, a, b) return a + b, 'second' end
        mt.__len = function() return 42 end
        mt.__tostring = function() return 'a proxy' end
        mt.__add = function(a, b) return 'added' end
        mt.__concat = function(a, b) return 'joined' end
        mt.__eq = function() return true end
        mt.__lt = function() return true end
        q = newproxy(p)
        stored = {}
        mt.__newindex = stored
        p.key = 'value'
        bare = newproxy(true))");
    // p <= q is false because only __lt is set: lacking __le, Lua evaluates not (q < p), and __lt
    // answers true. p == bare is false since bare's metatable holds no __eq.
    const std::pair<const char*, const char*> cases[] = {
        {"tostring(getmetatable(p) == mt)", "true"},
        {"p.name", "name!"},
        {"select(2, p(1, 2))", "second"},
        {"tostring(#p)", "42"},
        {"tostring(p)", "a proxy"},
        {"p + 1", "added"},
        {"1 + p", "added"},
        {"'x' .. p", "joined"},
        {"tostring(p == q)", "true"},
        {"tostring(getmetatable(q) == mt)", "true"},
        {"tostring(p < q)", "true"},
        {"tostring(p <= q)", "false"},
        {"stored.key", "value"},
        {"tostring(p == bare)", "false"},
        {"tostring(tostring(bare):find('^userdata: ') ~= nil)", "true"},
        {"type(newproxy())", "userdata"},
        {"tostring(getmetatable(newproxy(false)))", "nil"},
    };
    for (const auto& [expression, value] : cases)
        EXPECT_EQ(String(expression), value) << expression;
    // bare's metatable has no __index, so indexing it gives Lua's plain index error.
    EXPECT_EQ(Run("return bare.field"), "[string \"chunk\"]:1: attempt to index a userdata value");
    // A string is neither a boolean nor a proxy, so newproxy rejects it.
    EXPECT_EQ(Run("local proxy = newproxy('no')"),
              "[string \"chunk\"]:1: bad argument #1 to 'newproxy' (boolean or proxy expected)");
}

} // namespace
} // namespace Vessin::Lua::Testing
