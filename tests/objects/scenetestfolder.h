/*
 * Runs each test inside its own temporary folder. The constructor creates a uniquely named folder
 * under the system temp path, makes it the working directory and opens it as the game folder. The
 * destructor reverses both steps and then deletes the folder with everything written into it.
 * ReadWholeFile reads a file back byte for byte so it can be compared.
 */
#pragma once
#include "engine/files/gamefolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Vessin {

// A fresh folder that is the working directory and the game folder while the object lives;
// removed afterwards.
class SceneTestFolder {
public:
    SceneTestFolder() : mSaved(std::filesystem::current_path())
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessin_scenes_XXXXXX").string();
        // mkdtemp rewrites the trailing X's of the buffer in place with a unique name and creates
        // that folder, so pattern must be a writable copy.
        mPath = mkdtemp(pattern.data());
        std::filesystem::current_path(mPath);
        GameFolder::Open(".");
    }
    ~SceneTestFolder()
    {
        std::filesystem::current_path(mSaved);
        GameFolder::Open(".");
        // Removal errors go into this code instead of being thrown, so the destructor never
        // throws.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    SceneTestFolder(const SceneTestFolder&) = delete;
    SceneTestFolder& operator=(const SceneTestFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    // Writes a file below the folder, creating its folders.
    void Write(const std::string& relativePath, const std::string& text) const
    {
        const std::filesystem::path path = mPath / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path mSaved;
    std::filesystem::path mPath;
};

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace Vessin
