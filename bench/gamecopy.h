// A temporary copy of the shipped game for the benchmarks that start the engine in it.
#pragma once
#include <filesystem>
#include <stdlib.h>
#include <string>

namespace Bench {

// Copies the game into a new temporary folder and makes it the working directory; both are put
// back when it goes.
class GameCopy {
public:
    GameCopy()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vessin_bench_XXXXXX").string();
        mRoot = mkdtemp(pattern.data());
        fs::copy(VESSIN_GAME_DIR, mRoot / "game", fs::copy_options::recursive);
        mPrevious = fs::current_path();
        fs::current_path(mRoot / "game");
    }
    ~GameCopy()
    {
        std::filesystem::current_path(mPrevious);
        std::filesystem::remove_all(mRoot);
    }
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;

private:
    std::filesystem::path mRoot;
    std::filesystem::path mPrevious;
};

} // namespace Bench
