#pragma once
#include "graphics/shader.h"

#include <map>
#include <memory>
#include <string>

namespace Vessin {

// Every GL program of the engine by name: the built-ins and those of config/shader.manifest.
class ShaderManager {
public:
    ShaderManager() = default;
    // Deletes every program; the context must be current if any exists.
    ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Loads "Default" and the three debug programs.
    void PreInit();
    // Loads the programs of config/shader.manifest, then the remaining six built-ins.
    void Init();
    // Loads the manifest's programs; an unreadable manifest or a bad entry ends it with an error line.
    // An entry named "Default" replaces the built-in one; an entry named as a debug program is
    // skipped with a line naming the file and the entry.
    void LoadManifest(const std::string& path);

    // The program under the name, adding an empty entry for a missing name.
    Shader* operator[](const std::string& name);
    // The program under the name, or null. A program that failed to link stays in the map but
    // "Default" serves in its place (the built-in one when the game's own failed too), so nothing
    // draws with a program GL refuses to use.
    Shader* Find(const std::string& name) const;
    // Deletes every program; the context must be current.
    void Clear();

    std::map<std::string, std::unique_ptr<Shader>> mShaders;

private:
    // The linked "Default": the game's own, else the built-in one; null when neither linked.
    Shader* Fallback() const;
    // Creates a program under the name (deleting one stored there before) and loads its two files.
    void Add(const std::string& name, const std::string& vertexFile,
             const std::string& fragmentFile);

    // The built-in "Default" once the manifest has replaced it.
    std::unique_ptr<Shader> mBuiltInDefault;
};

} // namespace Vessin
