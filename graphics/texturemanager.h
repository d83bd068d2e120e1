#pragma once
#include "graphics/iresourcemanager.h"
#include "graphics/texture.h"
#include "graphics/textureatlasmanager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

namespace FileSystemEvents {
struct FileCreateEvent;
struct FileDeleteEvent;
struct FileRenameEvent;
} // namespace FileSystemEvents

// Every texture by key: the early textures of a manifest, then every PNG file under resource/.
class TextureManager : public IResourceManager {
public:
    TextureManager() = default;
    ~TextureManager() override;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The texture under the key, loading the file when the key is new. Never null: a file that
    // cannot be read is reported and its key still gets a texture without an image.
    Texture* Load(const std::string& key, const std::string& path) override;
    // The texture under the key, or null.
    Texture* Find(const std::string& key) const;

    // Loads the textures that a manifest lists ({"Textures": [{"Name", "Path"}]}).
    void PreInit(const std::string& manifestPath);
    // Subscribes to the file events and loads every PNG file under resource/ by its name without
    // extension; a missing "editor_no_texture" gets a stand-in. Then loads the atlases.
    void Init();
    // Deletes every texture; the context must be current.
    void Clear();

    // Loads a new ".png" or ".PNG" file under its name without extension.
    void OnFileCreate(const FileSystemEvents::FileCreateEvent& event);
    // Moves the texture of a renamed PNG file to its new key.
    void OnFileRename(const FileSystemEvents::FileRenameEvent& event);
    // Drops the texture of a deleted PNG file from the map.
    void OnFileDelete(const FileSystemEvents::FileDeleteEvent& event);

    std::map<std::string, std::unique_ptr<Texture>> mTextures;
    TextureAtlasManager mAtlasManager;

private:
    // Dropped textures live on until Clear: sprites may still point at them.
    std::vector<std::unique_ptr<Texture>> mDropped;

    // Stores a 1 x 1 magenta texture under "editor_no_texture" when no such file was found.
    void EnsureNoTextureFallback();
};

} // namespace Vessin
