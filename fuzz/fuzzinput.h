#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace Vessin {

class DirectoryNode;

// Writes one fuzz input to a file of a private temporary folder, so that it reaches a loader
// through the same file reading a game folder does; returns the file's path. Console output is
// silenced while the fuzzer runs.
const std::string& WriteFuzzInput(const uint8_t* data, std::size_t size);
// The same, to the given path under the private folder, for loaders that read a fixed path
// from the working folder.
void WriteFuzzInputAs(const uint8_t* data, std::size_t size, const std::string& relativePath);
// The private folder.
const std::string& FuzzFolder();
// WriteFuzzInput, and the file's node in a file tree of the private folder, for loaders that
// take resource nodes.
DirectoryNode* WriteFuzzInputNode(const uint8_t* data, std::size_t size);

// The working folder for as long as it lives; the fuzzer's own paths are relative to the old one.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : mSaved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(mSaved); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path mSaved;
};

} // namespace Vessin
