#include "tests/scripting/luatestsupport.h"

#include "scripting/lua/quitguard.h"

namespace Vessin::Lua::Testing {
namespace {

std::string gQuit;

std::string PendingQuit()
{
    return gQuit;
}

// The guard on a state of the test's own; the quit is what gQuit names.
class QuitGuardTest : public LuaTest {
protected:
    QuitGuardTest()
    {
        gQuit.clear();
        QuitGuard::Install(L(), &PendingQuit, "exempt");
    }
    ~QuitGuardTest() override { QuitGuard::Remove(L()); }

    static constexpr const char* kEnded =
        "the engine is quitting (SIGTERM); the script was still running and was ended";
};

// Code that would never return ends once a quit is pending, compiled loops and loops that catch
// the error included; code that returns runs as before, quit or not.
TEST_F(QuitGuardTest, AQuitEndsCodeThatNeverReturns)
{
    // Every call below comes in as the engine's calls do (Run), so each gets its own grace.
    Ok("function Endless() while true do end end "
       "sum = 0 for i = 1, 1e6 do sum = sum + i end");
    EXPECT_EQ(Number("sum"), 500000500000.0);
    gQuit = "SIGTERM";
    const char* const endless[] = {
        "while true do end",
        "local i = 0 while true do i = i + 1 end",
        "for i = 1, 1e300 do end",
        "local f = function(x) return x + 1 end local i = 0 while true do i = f(i) end",
        "while true do pcall(Endless) end",
        "while true do coroutine.resume(coroutine.create(Endless)) end",
        "coroutine.wrap(Endless)()",
    };
    for (const char* code : endless)
        EXPECT_NE(Run(code).find(kEnded), std::string::npos) << code;
    Ok("sum = 0 for i = 1, 1e4 do sum = sum + i end");
    EXPECT_EQ(Number("sum"), 50005000.0);
}

// The engine's own chunk is not ended: called by the engine, it catches the error of the code it
// calls and hands back, as the script sweep does with a hook.
TEST_F(QuitGuardTest, TheExemptChunkHandsBack)
{
    Ok("function Endless() while true do end end");
    gQuit = "SIGTERM";
    const CallResult run = lua.RunString("local ok, message = xpcall(Endless, function(m) return m end)"
                                         " for i = 1, 10000 do end"
                                         " caught = message",
                                         "exempt");
    EXPECT_TRUE(run.Valid()) << run.message;
    EXPECT_NE(String("caught").find(kEnded), std::string::npos) << String("caught");
}

} // namespace
} // namespace Vessin::Lua::Testing
