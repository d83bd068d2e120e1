#pragma once
#include "graphics/iresourcemanager.h"
#include "graphics/texture.h"

#include <map>
#include <string>

namespace Vessin {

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
    // Loads every PNG file under resource/ by its name without extension.
    void Init();
    // Deletes every texture; the context must be current.
    void Clear();

    std::map<std::string, Texture*> mTextures;

private:
    // Stores a 1 x 1 magenta texture under "editor_no_texture" when no such file was found.
    void EnsureNoTextureFallback();
};

} // namespace Vessin
