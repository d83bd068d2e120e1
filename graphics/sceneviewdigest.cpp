#include "graphics/sceneviewdigest.h"

#include "graphics/spritecomponent.h"
#include "graphics/texture.h"
#include "graphics/texturemanager.h"
#include "graphics/uicomponent.h"
#include "graphics/uitextcomponent.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"

#include <cstring>

namespace Vessin {

namespace {

void AddTransform(SceneViewDigest& digest, const TransformComponent& transform)
{
    digest.Add(transform.position);
    digest.Add(transform.scale);
    digest.Add(transform.rotation);
    digest.Add(transform.orientation);
    digest.Add(transform.parent);
}

void AddSprite(SceneViewDigest& digest, const SpriteComponent& sprite)
{
    digest.Add(sprite.mSortingLayer);
    digest.Add(sprite.mnOrderInLayer);
    digest.Add(sprite.mTint);
    digest.Add(sprite.mUVScale);
    digest.Add(sprite.mUVOffset);
    digest.Add(sprite.mShaderName);
    digest.Add(sprite.mTextureName);
    digest.Add(sprite.mMesh);
    digest.Add(sprite.mShader);
    digest.Add(sprite.mTexture);
    digest.Add(sprite.mTexture ? sprite.mTexture->mTexture : 0u);
}

void AddText(SceneViewDigest& digest, const UITextComponent& text)
{
    digest.Add(text.GetVisibleText());
    digest.Add(text.mfSize);
    digest.Add(text.mColor);
}

} // namespace

void SceneViewDigest::Add(const std::string& text)
{
    AddWord(text.size());
    AddBytes(text.data(), text.size());
}

void SceneViewDigest::AddScene(Scene& scene, const TextureManager& textures)
{
    ObjectHolder& objects = scene.GetObjectHolder();
    AddWord(objects.Size());
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        const GameObject& object = *objects.Get(static_cast<int32_t>(id));
        const std::bitset<32>& mask = object.mComponentMask;
        AddWord(mask.to_ulong() << 1 | (object.mActive ? 1u : 0u));
        if (mask.none())
            continue;
        const TransformComponent* transform = object.GetComponentTransform();
        Add(transform);
        if (transform)
            AddTransform(*this, *transform);
        const SpriteComponent* sprite = mask.test(SPRITE) ? object.GetComponentGraphics() : nullptr;
        Add(sprite);
        if (sprite)
            AddSprite(*this, *sprite);
        if (mask.test(UI)) {
            Add(object.GetComponent<UIComponent>());
            const Texture* texture = sprite ? textures.Find(sprite->mTextureName) : nullptr;
            Add(texture ? texture->mTexture : 0u);
        }
        if (mask.test(UI_TEXT)) {
            const UITextComponent* text = object.GetComponentText();
            Add(text);
            if (text)
                AddText(*this, *text);
        }
    }
    for (const std::string& layer : scene.GetSortingLayers())
        Add(layer);
}

void SceneViewDigest::AddBytes(const void* bytes, std::size_t size)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (; size >= sizeof(uint64_t); size -= sizeof(uint64_t), at += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        AddWord(word);
    }
    if (size > 0) {
        uint64_t word = 0;
        std::memcpy(&word, at, size);
        AddWord(word ^ static_cast<uint64_t>(size) << 56);
    }
}

void SceneViewDigest::AddWord(uint64_t word)
{
    // One multiply-rotate round per word: every step is a bijection of the running value, so a
    // single changed word always changes the digest.
    mValue = (mValue ^ word) * 0x9e3779b97f4a7c15ull;
    mValue = mValue << 31 | mValue >> 33;
}

} // namespace Vessin
