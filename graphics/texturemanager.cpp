/*
 * Owns every texture by key, loads them from a manifest and from the images under resource/, and
 * keeps the map in step with file events. Decoding can start early: StartDecoding and LoadAll hand
 * the decoder the paths of keys not yet loaded. Load then takes each image from the decoder,
 * uploads it as level 0 and times both steps. Init loads the resource images, stops the decoder,
 * adds the fallback texture when none was loaded, and then initializes the atlas manager. Removed
 * textures move to a holding list that lives until Clear.
 */
#include "graphics/texturemanager.h"

#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/files/datafile.h"
#include "engine/files/directorynode.h"
#include "engine/files/filepath.h"
#include "engine/files/filesystem.h"
#include "engine/scopetimer.h"
#include "engine/steptimer.h"
#include "graphics/imagefile.h"

#include <GL/glew.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <set>

namespace Vessin {

namespace {

const char* const kNoTextureKey = "editor_no_texture";

bool IsPngName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The extension runs from the last dot and must match one of the two spellings exactly, so
    // "a.png.bak" and "a.Png" are not taken as images.
    const std::string extension = name.substr(dot);
    return extension == ".png" || extension == ".PNG";
}

// The key of a file: its name without the extension.
std::string KeyOf(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Worked: "art/walk.png" gives "walk". A name without a dot stays whole, since rfind's npos
    // makes substr take it all.
    return name.substr(0, name.rfind('.'));
}

// The manifest's files up to its first bad entry; false when it is missing or malformed or
// has a bad entry.
bool ReadManifest(const std::string& manifestPath, std::vector<TextureManager::KeyedFile>& files)
{
    try {
        nlohmann::json manifest;
        std::string error;
        if (!ReadJsonFile(manifestPath, manifest, error))
            return false;
        const nlohmann::json& list = manifest.at("Textures");
        if (!list.is_array())
            return false;
        for (const nlohmann::json& entry : list) {
            // Entries before a throwing one stay in files, so callers can use the partial list.
            std::string name = entry.at("Name").get<std::string>();
            files.push_back({std::move(name), NativePath(entry.at("Path").get<std::string>())});
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Every ".png" file under resource/, then every ".PNG" file, in the file system's order, each
// under its name without extension.
std::vector<TextureManager::KeyedFile> ResourceImages()
{
    std::vector<TextureManager::KeyedFile> files;
    if (!gEngine || !gEngine->mFileSystem)
        return files;
    const FileSystem& fileSystem = *gEngine->mFileSystem;
    for (const char* extension : {".png", ".PNG"})
        for (DirectoryNode* node : fileSystem.GetFilesWithExtension(extension, "resource"))
            files.push_back({node->GetName(true), node->fullPath});
    return files;
}

// Rows of RGB images are rarely a multiple of four bytes long.
void UploadPixels(int width, int height, GLenum format, const void* pixels)
{
    // The alignment is left at 1 for later uploads. Worked: an RGB image 3 pixels wide has 9-byte
    // rows, which the default alignment of 4 would read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
}

} // namespace

TextureManager::~TextureManager()
{
    // Clear stops the decoder before the textures are destroyed; their GL deletes need a current
    // context.
    Clear();
}

Texture* TextureManager::Load(const std::string& key, const std::string& path)
{
    auto found = mTextures.find(key);
    if (found != mTextures.end()) {
        // A key already loaded only gains a reference: the path given is ignored and nothing is
        // decoded.
        found->second->AddRef();
        return found->second.get();
    }

    ImageFile image;
    float decodeMs = 0.0f;
    // decodeMs is the time the decoder reports, which is added below to the upload time measured
    // here.
    const bool decoded = mDecoder.Take(path, image, decodeMs);

    float uploadMs = 0.0f;
    ScopeTimer timer(&uploadMs, nullptr);
    timer.Start();
    auto owned = std::make_unique<Texture>(key, path);
    Texture* texture = owned.get();
    glGenTextures(1, &texture->mTexture);
    glBindTexture(GL_TEXTURE_2D, texture->mTexture);
    // Every loaded texture starts with mirrored repeat and nearest filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Set on every load, decoded or not.
    texture->mFlipped = true;
    if (decoded) {
        texture->mWidth = image.mWidth;
        texture->mHeight = image.mHeight;
        texture->mChannels = image.mChannels;
        // Images of one or two channels are kept without pixels. Level 0 only: the filters
        // never read a mipmap (SetMinFilter builds them for a filter that does).
        if (texture->mChannels == 3 || texture->mChannels == 4)
            UploadPixels(texture->mWidth, texture->mHeight,
                         texture->mChannels == 3 ? GL_RGB : GL_RGBA, image.mPixels);
    } else {
        // The failed texture is stored anyway, with zero size and no pixels. Its key therefore
        // resolves, and later loads of it only add a reference.
        std::cout << "TEXTURE MANAGER : Texture Load FAILED!"
                  << "\nTEXTURE MANAGER : Key: " << key << "\nTEXTURE MANAGER : Path: " << path
                  << std::endl;
        AssertReport(AssertSites::kTextureLoadFailed, "TEXTURE MANAGER : Texture Load FAILED!");
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // Stored before the timer stops, so the map insertion counts as upload time.
    mTextures[key] = std::move(owned);
    timer.Stop();
    texture->mLoadTime = decodeMs + uploadMs;
    return texture;
}

Texture* TextureManager::Find(const std::string& key) const
{
    auto found = mTextures.find(key);
    return found == mTextures.end() ? nullptr : found->second.get();
}

void TextureManager::StartDecoding(const std::string& manifestPath)
{
    std::vector<KeyedFile> files;
    // The result is ignored: a partial manifest still contributes the entries read before its
    // error.
    ReadManifest(manifestPath, files);
    const std::vector<KeyedFile> images = ResourceImages();
    // Manifest entries come first, so for a key in both lists the manifest's path is the one
    // queued.
    files.insert(files.end(), images.begin(), images.end());
    QueueNewKeys(files);
}

void TextureManager::PreInit(const std::string& manifestPath)
{
    std::vector<KeyedFile> files;
    const bool valid = ReadManifest(manifestPath, files);
    // Loads whatever entries were read, even from a bad manifest, and reports only afterwards.
    LoadAll(files);
    if (!valid)
        std::cerr << "[Resource] Error Parsing manifest : " << manifestPath << std::endl;
}

void TextureManager::Init()
{
    StepTimer timer("TextureManager::Init() : ");
    if (gEngine && gEngine->mEventManager) {
        gEngine->mEventManager->Subscribe(this, &TextureManager::OnFileCreate);
        gEngine->mEventManager->Subscribe(this, &TextureManager::OnFileRename);
        gEngine->mEventManager->Subscribe(this, &TextureManager::OnFileDelete);
    }
    // Resource images whose keys the manifest already loaded only gain a reference.
    LoadAll(ResourceImages());
    // An image decoded for a load that did not come (its key was stored some other way in the
    // meantime) goes now, and so do the workers.
    mDecoder.Stop();
    // Runs after the loads, so an image under this key from the manifest or resource/ takes
    // precedence over the generated one.
    EnsureNoTextureFallback();
    mAtlasManager.Init();
    timer.Report();
}

void TextureManager::QueueNewKeys(const std::vector<KeyedFile>& files)
{
    std::set<std::string> keys;
    std::vector<std::string> paths;
    for (const KeyedFile& file : files)
        if (!mTextures.count(file.key) && keys.insert(file.key).second)
            paths.push_back(file.path);
    mDecoder.Queue(paths);
}

void TextureManager::LoadAll(const std::vector<KeyedFile>& files)
{
    QueueNewKeys(files);
    for (const KeyedFile& file : files)
        Load(file.key, file.path);
}

void TextureManager::OnFileCreate(const FileSystemEvents::FileCreateEvent& event)
{
    if (event.node && IsPngName(event.node->name))
        Load(event.node->GetName(true), event.node->fullPath);
}

void TextureManager::OnFileRename(const FileSystemEvents::FileRenameEvent& event)
{
    if (!IsPngName(event.oldName) || !IsPngName(event.newName))
        return;
    const std::string oldKey = KeyOf(event.oldName);
    const std::string newKey = KeyOf(event.newName);
    auto found = mTextures.find(oldKey);
    // A rename onto a key already in use leaves both textures as they were.
    if (found == mTextures.end() || mTextures.count(newKey))
        return;
    std::unique_ptr<Texture> texture = std::move(found->second);
    mTextures.erase(found);
    texture->mKey = newKey;
    const size_t slash = texture->mPath.find_last_of("/\\");
    // Worked: path "art/old.png" renamed to "new.png" becomes "art/new.png" with key "new". A path
    // without a separator becomes the new name alone.
    texture->mPath =
        texture->mPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + event.newName;
    mTextures[newKey] = std::move(texture);
}

void TextureManager::OnFileDelete(const FileSystemEvents::FileDeleteEvent& event)
{
    if (!IsPngName(event.name))
        return;
    auto found = mTextures.find(KeyOf(event.name));
    if (found == mTextures.end())
        return;
    // Kept until Clear rather than destroyed, so a Texture pointer held elsewhere stays valid,
    // though Find no longer returns it.
    mDropped.push_back(std::move(found->second));
    mTextures.erase(found);
}

void TextureManager::EnsureNoTextureFallback()
{
    if (Find(kNoTextureKey))
        return;
    std::cerr << "[Graphics][Texture] No texture \"" << kNoTextureKey
              << "\" found; a magenta stand-in takes its place." << std::endl;
    auto owned = std::make_unique<Texture>(kNoTextureKey, "");
    Texture* texture = owned.get();
    const unsigned char magenta[4] = {255, 0, 255, 255};
    glGenTextures(1, &texture->mTexture);
    glBindTexture(GL_TEXTURE_2D, texture->mTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    UploadPixels(1, 1, GL_RGBA, magenta);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The size and channel count match the single pixel uploaded, so SetMinFilter may build
    // mipmaps for it.
    texture->mWidth = 1;
    texture->mHeight = 1;
    texture->mChannels = 4;
    mTextures[kNoTextureKey] = std::move(owned);
}

void TextureManager::Clear()
{
    // The decoder stops before the textures are destroyed.
    mDecoder.Stop();
    mTextures.clear();
    mDropped.clear();
}

} // namespace Vessin
