#pragma once
#include "engine/engine.h"
#include "platform/fakeplatform.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

// The engine on the fake platform for the script fuzz targets, run in a private working folder
// that holds the AI state machine: scripts may write files where they run. Its Lua state has the
// whole script API and a memory limit.
class HeadlessEngine {
public:
    HeadlessEngine();
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // A scene of one object that runs the script and has it as its one AI state: the start pass,
    // the three sweeps, and the contact and mouse hooks.
    void RunScript(const std::string& path);

    const std::filesystem::path& Folder() const { return mFolder; }

private:
    std::filesystem::path mFolder;
    FakePlatform mPlatform;
    std::vector<std::string> mCommandLine;
    std::unique_ptr<Engine> mEngine;
};

} // namespace Vessin
