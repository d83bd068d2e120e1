/*
 * Gives every fuzz input a file in one temporary folder, created on first use and removed at exit;
 * the file tree for node-taking loaders is built once and reread through the same input file.
 */
#include "fuzz/fuzzinput.h"

#include "engine/files/filesystem.h"
#include "engine/files/gamefolder.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace Vessin {

namespace {

// The folder and the silenced streams last for the whole run; the folder is removed at exit.
struct FuzzFiles {
    std::string folder;
    std::string input;
    FuzzFiles()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessin_fuzz_XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; without a folder no input can be written, so the
        // run aborts.
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        GameFolder::Open(folder);
        input = folder + "/input";
        // A stream with no buffer sets badbit and drops whatever it is given.
        std::cout.rdbuf(nullptr);
        std::cerr.rdbuf(nullptr);
    }
    ~FuzzFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

FuzzFiles& Files()
{
    static FuzzFiles files;
    return files;
}

void Write(const uint8_t* data, std::size_t size, const std::string& path)
{
    // trunc keeps a short input from leaving behind bytes of a longer earlier one.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

const std::string& WriteFuzzInput(const uint8_t* data, std::size_t size)
{
    Write(data, size, Files().input);
    return Files().input;
}

void WriteFuzzInputAs(const uint8_t* data, std::size_t size, const std::string& relativePath)
{
    const std::filesystem::path path = std::filesystem::path(Files().folder) / relativePath;
    // A path such as config/audio_config.json needs its folders made first.
    std::filesystem::create_directories(path.parent_path());
    Write(data, size, path.string());
}

const std::string& FuzzFolder()
{
    return Files().folder;
}

DirectoryNode* WriteFuzzInputNode(const uint8_t* data, std::size_t size)
{
    WriteFuzzInput(data, size);
    // Built once the input file is there; later inputs rewrite that same file.
    static FileSystem tree;
    // If building leaves no root, the next call tries again.
    if (!tree.mRoot)
        tree.BuildTree(Files().folder);
    return tree.mRoot ? tree.mRoot->FindChild("input") : nullptr;
}

} // namespace Vessin
