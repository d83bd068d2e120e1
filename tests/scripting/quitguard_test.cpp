#include "tests/scripting/luatestsupport.h"

#include "scripting/lua/luaref.h"
#include "scripting/lua/protectedfunction.h"
#include "scripting/lua/quitguard.h"

#include <chrono>
#include <ctime>

namespace Vessin::Lua::Testing {
namespace {

std::string gQuit;

std::string PendingQuit()
{
    return gQuit;
}

// Outside Lua, long enough for the guard's tick (which counts the process's time) to come.
void BurnProcessTime(std::chrono::milliseconds span)
{
    const std::clock_t end = std::clock() + static_cast<std::clock_t>(
                                                 span.count() * (CLOCKS_PER_SEC / 1000));
    volatile unsigned sink = 0;
    while (std::clock() < end)
        sink = sink + 1;
}

// The guard on a state of the test's own; the quit is what gQuit names.
class QuitGuardTest : public LuaTest {
protected:
    QuitGuardTest()
    {
        gQuit.clear();
        QuitGuard::Install(L(), &PendingQuit);
    }
    ~QuitGuardTest() override { QuitGuard::Remove(L()); }

    static constexpr const char* kEnded =
        "the engine is quitting (SIGTERM); the script was still running and was ended";
};

// Code that would never return ends once a quit is pending, compiled loops, loops that catch the
// error and code named as the engine's own loop included; code that returns before the guard
// looks runs as before.
TEST_F(QuitGuardTest, AQuitEndsCodeThatNeverReturns)
{
    // Every call below comes in as the engine's calls do (Run).
    Ok("function Endless() while true do end end "
       "sum = 0 for i = 1, 1e6 do sum = sum + i end");
    EXPECT_EQ(Number("sum"), 500000500000.0);
    gQuit = "SIGTERM";
    EXPECT_FALSE(QuitGuard::Ended());
    const char* const endless[] = {
        "while true do end",
        "local i = 0 while true do i = i + 1 end",
        "for i = 1, 1e300 do end",
        "local f = function(x) return x + 1 end local i = 0 while true do i = f(i) end",
        "while true do pcall(Endless) end",
        "while true do coroutine.resume(coroutine.create(Endless)) end",
        "coroutine.wrap(Endless)()",
        // Named as the engine's own loop is: a name is no exemption.
        "loadstring('while true do end', 'sweep')()",
        "loadstring('while true do end', '=sweep')()",
    };
    for (const char* code : endless)
        EXPECT_NE(Run(code).find(kEnded), std::string::npos) << code;
    EXPECT_TRUE(QuitGuard::Ended()) << "the engine stops calling hooks in the step on this";
    // Past the grace, a call is ended at the guard's second look; one that ends before it runs.
    Ok("sum = 0 for i = 1, 100 do sum = sum + i end");
    EXPECT_EQ(Number("sum"), 5050.0);
}

// The grace runs from the quit: once it is over, a call that goes on looping is ended at the
// guard's next look, not half a second later, so that many looping hooks cannot add theirs up.
TEST_F(QuitGuardTest, TheGraceRunsFromTheQuitNotFromEachCall)
{
    gQuit = "SIGTERM";
    EXPECT_NE(Run("while true do end").find(kEnded), std::string::npos);
    for (int call = 0; call < 40; ++call) {
        EXPECT_NE(Run("turns = 0 while true do turns = turns + 1 end").find(kEnded),
                  std::string::npos);
        EXPECT_LT(Number("turns"), 2.0 * QuitGuard::kInstructions)
            << "a later call got a grace of its own";
    }
}

// A tick that came while the engine ran its own code is served at the next call's first
// instruction; past the grace, that look must not end a call that has hardly begun.
TEST_F(QuitGuardTest, ACallIsNotEndedByATickThatCameBeforeIt)
{
    gQuit = "SIGTERM";
    EXPECT_NE(Run("while true do end").find(kEnded), std::string::npos);
    for (int call = 0; call < 3; ++call) {
        BurnProcessTime(std::chrono::milliseconds(250));
        Ok("sum = 0 for i = 1, 10 do sum = sum + i end");
        BurnProcessTime(std::chrono::milliseconds(250));
        EXPECT_EQ(Number("sum"), 55.0);
    }
}

// The engine's exempt function is not ended: called by the engine, it catches the error of the
// code it calls and hands back, as the script sweep does with a hook.
TEST_F(QuitGuardTest, TheExemptFunctionHandsBack)
{
    Ok("function Endless() while true do end end");
    ASSERT_EQ(luaL_loadstring(L(), "local ok, message = xpcall(Endless, function(m) return m end)"
                                   " for i = 1, 10000 do end"
                                   " caught = message"),
              0);
    lua_pushvalue(L(), -1);
    QuitGuard::Exempt(L());
    const LuaRef loop = LuaRef::Pop(L());
    gQuit = "SIGTERM";
    loop.Push(L());
    const CallResult run = RunProtected(L(), 1, 0, [](lua_State* S) {
        lua_call(S, 0, 0);
        return 0;
    });
    EXPECT_TRUE(run.Valid()) << run.message;
    EXPECT_NE(String("caught").find(kEnded), std::string::npos) << String("caught");
}

} // namespace
} // namespace Vessin::Lua::Testing
