#pragma once
#include "objects/scenetestfolder.h"
#include "tests/scripting/luatestsupport.h"

#include <filesystem>

namespace Vessin::Lua::Testing {

// A LuaTest run in a game folder of its own (the working directory), beside a folder "outside"
// that scripts must not reach.
class GameFolderLuaTest : public LuaTest {
protected:
    GameFolderLuaTest()
    {
        std::filesystem::create_directories(mRoot.Path() / "game");
        std::filesystem::create_directories(Outside());
        std::filesystem::current_path(mRoot.Path() / "game");
        GameFolder::Open(".");
    }

    std::filesystem::path Outside() const { return mRoot.Path() / "outside"; }

    // Writes a file of the game folder, or one outside it, creating its folders.
    void WriteText(const std::string& path, const std::string& text) const
    {
        mRoot.Write("game/" + path, text);
    }

private:
    SceneTestFolder mRoot; // gives the working directory back when the test ends
};

} // namespace Vessin::Lua::Testing
