/*
 * Keeps GL programs by name in a map that is filled in steps: PreInit loads the built-ins the
 * debug batches need, and Init then reads the manifest and loads the remaining built-ins. Add
 * replaces whatever is stored under a name, so a manifest entry that shares a name with a late
 * built-in is overwritten by it. A manifest "Default" replaces the early built-in, which is kept
 * aside as a fallback. Find hands out a linked program or, for one that failed to link, the linked
 * "Default".
 */
#include "graphics/shadermanager.h"

#include "engine/files/datafile.h"
#include "engine/files/filepath.h"
#include "engine/steptimer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <iterator>

namespace Vessin {

namespace {

struct BuiltIn {
    const char* name;
    const char* vertexFile;
    const char* fragmentFile;
};

const BuiltIn kEarlyBuiltIns[] = {
    {"Default", "default.vert.glsl", "default.frag.glsl"},
    {"DebugLine", "dbg.vs.glsl", "dbg.fs.glsl"},
    {"DebugPoint", "dbgpt.vs.glsl", "dbg.fs.glsl"},
    {"DebugTriangle", "dbg.vs.glsl", "dbg.fs.glsl"},
};

const BuiltIn kLateBuiltIns[] = {
    {"Text", "text.vert.glsl", "text.frag.glsl"},
    {"PP_default", "screenVS.vert.glsl", "screenFS_default.frag.glsl"},
    {"Selected", "default.vert.glsl", "selected.frag.glsl"},
    {"Grayscale", "default.vert.glsl", "greyscale.frag.glsl"},
    {"PP_blur", "screenVS.vert.glsl", "screenFS_blur.frag.glsl"},
    {"PP_pixelate", "screenVS.vert.glsl", "screenFS_pixelate.frag.glsl"},
};

const char* const kManifestPath = "config/shader.manifest";
const char* const kFallbackProgram = "Default";

// The debug batches take these programs at start-up, before the manifest is read, and draw with
// them to the end; an entry under one of these names would delete the program they hold.
const char* const kHeldFromStartUp[] = {"DebugLine", "DebugPoint", "DebugTriangle"};

bool IsHeldFromStartUp(const std::string& name)
{
    return std::find(std::begin(kHeldFromStartUp), std::end(kHeldFromStartUp), name) !=
           std::end(kHeldFromStartUp);
}

} // namespace

ShaderManager::~ShaderManager()
{
    Clear();
}

void ShaderManager::Add(const std::string& name, const std::string& vertexFile,
                        const std::string& fragmentFile)
{
    // The slot is created if needed, and assigning the new Shader deletes any program already
    // stored there, so the context must be current.
    std::unique_ptr<Shader>& slot = mShaders[name];
    slot = std::make_unique<Shader>();
    slot->Load(ShaderDirectory + vertexFile, ShaderDirectory + fragmentFile);
}

void ShaderManager::PreInit()
{
    StepTimer timer("ShaderManager::PreInit() : ");
    for (const BuiltIn& shader : kEarlyBuiltIns)
        Add(shader.name, shader.vertexFile, shader.fragmentFile);
    timer.Report();
}

void ShaderManager::Init()
{
    StepTimer timer("ShaderManager::Init() : ");
    LoadManifest(kManifestPath);
    for (const BuiltIn& shader : kLateBuiltIns)
        Add(shader.name, shader.vertexFile, shader.fragmentFile);
    timer.Report();
}

void ShaderManager::LoadManifest(const std::string& path)
{
    try {
        nlohmann::json manifest;
        std::string error;
        // Any failure below lands in the catch, including a missing key or a value of the wrong
        // type in an entry; entries loaded before the failure stay loaded.
        if (!ReadJsonFile(path, manifest, error))
            throw std::runtime_error(error);
        if (!manifest.is_object() && !manifest.is_null())
            throw std::runtime_error("the manifest is not an object");
        auto list = manifest.find("Shader");
        // A null document, or one without "Shader", is not an error: nothing is loaded and nothing
        // is printed.
        if (manifest.is_null() || list == manifest.end())
            return;
        if (!list->is_array())
            throw std::runtime_error("\"Shader\" is not an array");
        for (const nlohmann::json& entry : *list) {
            const std::string name = entry.at("Name").get<std::string>();
            const std::string vertexFile = entry.at("VS").get<std::string>();
            const std::string fragmentFile = entry.at("FS").get<std::string>();
            if (IsHeldFromStartUp(name)) {
                std::cerr << "[Resource] " << path << " : entry \"" << name
                          << "\" skipped, the debug renderer draws with the built-in program"
                          << std::endl;
                continue;
            }
            // The game's "Default" replaces ours; ours stays to serve if the game's does not link.
            if (name == kFallbackProgram && !mBuiltInDefault)
                mBuiltInDefault = std::move(mShaders[name]);
            Add(name, NativePath(vertexFile), NativePath(fragmentFile));
        }
    } catch (const std::exception&) {
        std::cerr << "[Resource] Error Parsing manifest : " << path << std::endl;
    }
}

Shader* ShaderManager::operator[](const std::string& name)
{
    // Unlike Find, this inserts a null entry for an unknown name, and that entry stays in the map.
    return mShaders[name].get();
}

Shader* ShaderManager::Find(const std::string& name) const
{
    auto it = mShaders.find(name);
    if (it == mShaders.end())
        return nullptr;
    Shader* shader = it->second.get();
    if (shader->IsLinked())
        return shader;
    Shader* fallback = Fallback();
    // With no linked "Default" at all, the unlinked program itself is returned.
    return fallback ? fallback : shader;
}

Shader* ShaderManager::Fallback() const
{
    auto it = mShaders.find(kFallbackProgram);
    // The map entry is checked for null, since operator[] may have stored one.
    if (it != mShaders.end() && it->second && it->second->IsLinked())
        return it->second.get();
    return mBuiltInDefault && mBuiltInDefault->IsLinked() ? mBuiltInDefault.get() : nullptr;
}

void ShaderManager::Clear()
{
    mShaders.clear();
    mBuiltInDefault.reset();
}

} // namespace Vessin
