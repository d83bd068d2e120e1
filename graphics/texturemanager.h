#pragma once
#include "graphics/imagedecodequeue.h"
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

    // The texture under the key, loading the file when the key is new (its image taken from the
    // decoding workers when the file was queued). Never null: a file that cannot be read is
    // reported and its key still gets a texture without an image.
    Texture* Load(const std::string& key, const std::string& path) override;
    // The texture under the key, or null.
    Texture* Find(const std::string& key) const;

    // Starts decoding, on worker threads, the files that PreInit with this manifest and then
    // Init are going to load, so that their loads find them decoded. Prints nothing: the loads
    // report as they go. Needs no GL context.
    void StartDecoding(const std::string& manifestPath);
    // Loads the textures that a manifest lists ({"Textures": [{"Name", "Path"}]}).
    void PreInit(const std::string& manifestPath);
    // Subscribes to the file events and loads every PNG file under resource/ by its name without
    // extension; a missing "editor_no_texture" gets a stand-in. Then loads the atlases.
    void Init();
    // Stops the decoding and deletes every texture; the context must be current.
    void Clear();

    // Loads a new ".png" or ".PNG" file under its name without extension.
    void OnFileCreate(const FileSystemEvents::FileCreateEvent& event);
    // Moves the texture of a renamed PNG file to its new key.
    void OnFileRename(const FileSystemEvents::FileRenameEvent& event);
    // Drops the texture of a deleted PNG file from the map.
    void OnFileDelete(const FileSystemEvents::FileDeleteEvent& event);

    std::map<std::string, std::unique_ptr<Texture>> mTextures;
    TextureAtlasManager mAtlasManager;

    // A file to load under a key.
    struct KeyedFile {
        std::string key;
        std::string path;
    };

private:
    // Dropped textures live on until Clear: sprites may still point at them.
    std::vector<std::unique_ptr<Texture>> mDropped;
    ImageDecodeQueue mDecoder;

    // Queues the files that a load of the list will read: the first of each key not yet stored.
    void QueueNewKeys(const std::vector<KeyedFile>& files);
    // Queues the list, then loads it in order.
    void LoadAll(const std::vector<KeyedFile>& files);

    // Stores a 1 x 1 magenta texture under "editor_no_texture" when no such file was found.
    void EnsureNoTextureFallback();
};

} // namespace Vessin
