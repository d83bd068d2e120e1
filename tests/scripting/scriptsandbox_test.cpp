// What a script can reach: no native code, and files only inside the game folder.
#include "tests/scripting/gamefoldertest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Vessin::Lua::Testing {
namespace {

namespace fs = std::filesystem;

// The same text with every "P" replaced by the path.
std::string WithPath(std::string code, const std::string& path)
{
    for (std::size_t at = code.find('P'); at != std::string::npos;
         at = code.find('P', at + path.size()))
        code.replace(at, 1, path);
    return code;
}

class ScriptSandboxTest : public GameFolderLuaTest {
protected:
    ScriptSandboxTest()
    {
        WriteText("inside.lua", "return 'inside'");
        WriteText("resource/scripts/mod.lua", "return 'module'");
        WriteText("../outside/secret.lua", "return 'secret'");
        fs::create_symlink(Outside(), "outlink");
        fs::create_symlink(Outside() / "secret.lua", "outfile.lua");
        fs::create_symlink("../..", "resource/up");
        fs::create_symlink("/proc", "proc");
        fs::create_symlink("/proc/self/mem", "mem");
        fs::create_symlink("inside.lua", "inlink.lua");
        fs::create_symlink("../outside/new.lua", "dangling.lua");
        fs::create_symlink("/dev/zero", "zero.lua");
        fs::create_symlink("resource/scripts", "scripts");
        mkfifo("pipe.lua", 0600);
    }
};

// Every module a script can require, everything those offer called with ordinary arguments, and
// everything reachable from the globals, with the engine's hidden compiler on: no FFI, no cdata,
// no compiler, debug or native loader.
TEST_F(ScriptSandboxTest, NothingAScriptReachesLeadsToNativeCode)
{
    lua.EnableHiddenCompiler();
    Ok(ReadWholeFile(fs::path(VESSIN_FIXTURES_DIR) / "scripts" / "reachable.lua"));
    EXPECT_EQ(String("ReachableFindings()"), "")
        << "leave out of package.loaded and package.preload what the findings name";
    // The way in that was found: string.buffer loaded the FFI and registered it.
    EXPECT_FALSE(Bool("pcall(require, 'string.buffer')"));
    EXPECT_EQ(Type("loadstring('return 1LL')() and package.loaded.ffi"), "nil");
    EXPECT_FALSE(Bool("pcall(require, 'ffi')"));
    EXPECT_EQ(Type("require('table.new')(4, 0)"), "table") << "the table helpers stay";
}

// Every function that takes a file name refuses one outside the game folder, however it gets out,
// as it reports any failure; nothing outside is read, written or created.
TEST_F(ScriptSandboxTest, FileFunctionsReachOnlyTheGameFolder)
{
    const std::string secret = (Outside() / "secret.lua").string();
    const char* const kFunctions[] = {
        "select(2, io.open('P'))",          "select(2, io.open('P', 'w'))",
        "select(2, io.open('P', 'r+b'))",   "select(2, io.open('P', 'a'))",
        "select(2, pcall(io.lines, 'P'))",  "select(2, pcall(io.input, 'P'))",
        "select(2, pcall(io.output, 'P'))", "select(2, loadfile('P'))",
        "select(2, pcall(dofile, 'P'))",    "select(2, io.open('P', 'wx'))",
        "select(2, io.open('P', 'a+'))",    "select(2, io.open('P', 'w+b'))",
        "select(2, io.open('P', 'rt'))",    "select(2, io.open('P', 'wt'))",
        "select(2, package.searchpath('secret', 'P'))",
    };
    const std::string kPaths[] = {
        secret,
        "../outside/secret.lua",
        "resource/../../outside/secret.lua",
        "outlink/secret.lua",
        "outfile.lua",
        "resource/up/outside/secret.lua",
        "/proc/self/mem",
        "proc/self/mem",
        "mem",
        "dangling.lua",
        "zero.lua",
    };
    for (const std::string& path : kPaths) {
        const std::string refused = path + ": outside the game folder";
        for (const char* function : kFunctions) {
            const std::string code = WithPath(function, path);
            EXPECT_NE(String(code).find(refused), std::string::npos)
                << code << ": " << String(code);
        }
        Ok(WithPath("package.path = 'P'", path));
        EXPECT_NE(String("select(2, pcall(require, 'secret'))").find(refused), std::string::npos)
            << path << ": " << String("select(2, pcall(require, 'secret'))");
    }
    // Written names are read with '\' as a separator by the loaders; the io functions take a
    // name as it is, so there it names a file inside.
    for (const char* code :
         {"select(2, loadfile('..\\\\outside\\\\secret.lua'))",
          "select(2, pcall(dofile, 'resource\\\\..\\\\..\\\\outside/secret.lua'))"})
        EXPECT_NE(String(code).find("outside the game folder"), std::string::npos)
            << code << ": " << String(code);
    EXPECT_EQ(String("select(2, io.open('..\\\\outside\\\\secret.lua'))"),
              "..\\outside\\secret.lua: No such file or directory");
    EXPECT_EQ(ReadWholeFile(secret), "return 'secret'") << "nothing outside was written";
    EXPECT_EQ(std::distance(fs::directory_iterator(Outside()), fs::directory_iterator()), 1)
        << "nothing outside was created";
}

// Inside the game folder the functions work as the library's own, through links that stay inside
// and ".." that comes back; what is not a regular file is refused without waiting.
TEST_F(ScriptSandboxTest, FilesInsideTheGameFolderWork)
{
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"io.open('inside.lua'):read('*a')", "return 'inside'"},
        {"io.open('./inlink.lua'):read('*a')", "return 'inside'"},
        {"io.open('resource/../inside.lua', 'rb'):read('*a')", "return 'inside'"},
        {"(function() local f = io.open('highscore.txt', 'w') f:write(1200) f:close()"
         " f = io.open('highscore.txt', 'a') f:write(' 30') f:close()"
         " return io.open('highscore.txt'):read('*a') end)()",
         "1200 30"},
        {"(function() local f = io.open('highscore.txt', 'r+') f:write('99') f:close()"
         " return io.open('highscore.txt'):read('*a') end)()",
         "9900 30"},
        {"io.lines('inside.lua')()", "return 'inside'"},
        {"(function() io.input('inside.lua') return io.read('*a') end)()", "return 'inside'"},
        {"(function() io.output('resource/out.txt') io.write('written') io.close()"
         " return io.open('resource/out.txt'):read('*a') end)()",
         "written"},
        {"loadfile('inlink.lua')()", "inside"},
        {"loadfile('resource\\\\scripts\\\\mod.lua')()", "module"},
        {"(function() package.path = 'scripts/?.lua' return require('mod') end)()", "module"},
        {"dofile('resource/scripts/../../inside.lua')", "inside"},
        {"(function() package.path = 'resource/scripts/?.lua' return require('mod') end)()",
         "module"},
        {"select(2, io.open('missing.txt'))", "missing.txt: No such file or directory"},
        {"select(2, io.open('missing.txt', 'rw'))", "missing.txt: invalid mode 'rw'"},
        {"select(2, io.open('pipe.lua'))", "pipe.lua: is not a regular file"},
        {"select(2, io.open('pipe.lua', 'w'))", "pipe.lua: is not a regular file"},
        {"select(2, io.open('resource', 'w'))", "resource: is a folder, not a file"},
        {"select(2, pcall(function() local lines = io.lines('resource/') end)):match('bad.*')",
         "bad argument #1 to 'lines' (resource/: is a folder, not a file)"},
        {"select(2, loadfile('pipe.lua'))", "cannot open pipe.lua: is not a regular file"},
        {"(function() local f = io.open('fresh.txt', 'wx') f:write('new') f:close()"
         " return io.open('fresh.txt'):read('*a') end)()",
         "new"},
        {"select(2, io.open('inside.lua', 'wx'))", "inside.lua: File exists"},
        {"select(2, io.open('inlink.lua', 'w+bx'))", "inlink.lua: File exists"},
        {"select(2, io.open('made.txt', 'q'))", "made.txt: invalid mode 'q'"},
        {"select(2, io.open('made.txt', 'rx'))", "made.txt: invalid mode 'rx'"},
        {"select(2, io.open('made.txt', 'ww'))", "made.txt: invalid mode 'ww'"},
        // Text modes, as scripts written for Windows open files.
        {"io.open('inside.lua', 'rt'):read('*a')", "return 'inside'"},
        {"(function() local f = io.open('notes.txt', 'wt') f:write('ab') f:close()"
         " f = io.open('notes.txt', 'at') f:write('cd') f:close()"
         " f = io.open('notes.txt', 'r+t') f:write('X') f:close()"
         " return io.open('notes.txt', 'rbte'):read('*a') end)()",
         "Xbcd"},
        {"(function() local f = io.open('fresh-text.txt', 'wtx') f:write('new') f:close()"
         " return io.open('fresh-text.txt', 're'):read('*a') end)()",
         "new"},
        {"select(2, io.open('inside.lua', 'wxt'))", "inside.lua: File exists"},
        {"select(2, io.open('made.txt', 'rtt'))", "made.txt: invalid mode 'rtt'"},
        {"select(2, io.open('made.txt', 'tr'))", "made.txt: invalid mode 'tr'"},
        {"select(2, io.open('made.txt', 'ree'))", "made.txt: invalid mode 'ree'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String(c.code), c.result) << c.code;
    EXPECT_EQ(Number("select(3, io.open('missing.txt'))"), ENOENT) << "as the library reports it";
    EXPECT_EQ(ReadWholeFile("inside.lua"), "return 'inside'") << "an exclusive open changed it";
    EXPECT_FALSE(fs::exists("made.txt")) << "a refused mode created the file";
}

// package.searchpath answers as require searches: the first template that names a regular file
// of the game folder; anything else (missing, outside, a pipe, a folder) is passed by and listed,
// at once.
TEST_F(ScriptSandboxTest, SearchpathFindsWhatRequireLoads)
{
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"package.searchpath('mod', 'resource/scripts/?.lua')", "resource/scripts/mod.lua"},
        {"package.searchpath('resource.scripts.mod', 'missing.lua;?.lua')",
         "resource/scripts/mod.lua"},
        {"package.searchpath('resource_scripts_mod', '?.lua', '_')", "resource/scripts/mod.lua"},
        {"select(2, package.searchpath('resource.scripts.mod', '?.lua', ''))",
         "\n\tno file 'resource.scripts.mod.lua'"},
        {"package.searchpath('resource.scripts.mod', '?.lua', '.', '\\\\')",
         "resource\\scripts\\mod.lua"},
        {"package.searchpath('inside', 'pipe.lua;resource;outfile.lua;resource/../?.lua;?.lua')",
         "resource/../inside.lua"},
        {"select(2, package.searchpath('secret', 'missing/?.lua;;pipe.lua;resource;"
         "../outside/?.lua;outlink/?.lua'))",
         "\n\tno file 'missing/secret.lua'\n\tpipe.lua: is not a regular file"
         "\n\tresource: is a folder, not a file\n\t../outside/secret.lua: outside the game "
         "folder\n\toutlink/secret.lua: outside the game folder"},
        {"(function() package.path = 'pipe.lua;resource;scripts/?.lua' return require('mod') "
         "end)()",
         "module"},
        // What a path can never be is refused before it is built.
        {"select(2, pcall(package.searchpath, string.rep('n', 4096), '?.lua'))",
         "module name of at most 4095 bytes expected, got one of 4096 bytes"},
        {"select(2, pcall(package.searchpath, 'a.b.c', '?', '.', string.rep('/', 4000)))",
         "module name of at most 4095 bytes expected, got one of 8003 bytes"},
        {"select(2, pcall(package.searchpath, 'nn', string.rep('?', 2048)))",
         "path of at most 4095 bytes expected, got one of 4096 bytes"},
        {"select(2, pcall(require, string.rep('n', 8 * 1024 * 1024)))",
         "module name of at most 4095 bytes expected, got one of 8388608 bytes"},
        {"select(2, pcall(function() package.searchpath('mod') end)):match('bad.*')",
         "bad argument #2 to 'searchpath' (string expected, got no value)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String(c.code), c.result) << c.code;
}

// A second process swaps a folder of the game and a link leading out, as fast as it can, while a
// script opens a file in that folder 100,000 times: every open is the file inside or refused.
TEST_F(ScriptSandboxTest, ASwapDuringTheScriptsOpensNeverLeadsOut)
{
    WriteText("swap/x.txt", "inside");
    WriteText("../outside/x.txt", "outside");
    fs::create_symlink(Outside(), "swapped");
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        for (;;)
            renameat2(AT_FDCWD, "swap", AT_FDCWD, "swapped", RENAME_EXCHANGE);
    }
    const std::string outcome = String(R"((function()
        local other = 0
        for i = 1, 100000 do
            local file = io.open(i % 2 == 1 and 'swap/x.txt' or 'swap/created.txt',
                                 i % 2 == 1 and 'r' or 'a')
            if file then
                if i % 2 == 1 and file:read('*a') ~= 'inside' then other = other + 1 end
                file:close()
            end
        end
        return tostring(other)
    end)())");
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(outcome, "0") << "opens that read something else";
    EXPECT_FALSE(fs::exists(Outside() / "created.txt"));
    EXPECT_EQ(ReadWholeFile(Outside() / "x.txt"), "outside");
}

} // namespace
} // namespace Vessin::Lua::Testing
