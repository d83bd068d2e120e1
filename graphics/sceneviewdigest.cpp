/*
 * Feeds the digest, in a fixed order, the values the scene view's passes read from each object and
 * then the sorting layers, so two scenes that add the same sequence give the same digest.
 * Component pointers go in alongside their contents, so replacing a component with an equal copy
 * still changes the digest.
 */
#include "graphics/sceneviewdigest.h"

#include "graphics/spritecomponent.h"
#include "graphics/texture.h"
#include "graphics/texturemanager.h"
#include "graphics/uicomponent.h"
#include "graphics/uitextcomponent.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"

namespace Vessin {

namespace {

void AddTransform(Digest& digest, const TransformComponent& transform)
{
    AddPose(digest, transform);
    // The parent pointer counts as well as the pose, so reparenting changes the digest even when
    // the local pose stays the same.
    digest.Add(transform.parent);
}

void AddSprite(Digest& digest, const SpriteComponent& sprite)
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
    // The GL texture name as well as the texture object, so loading a new image into the same
    // object still changes the digest; 0 is added when there is no texture.
    digest.Add(sprite.mTexture ? sprite.mTexture->mTexture : 0u);
}

void AddText(Digest& digest, const UITextComponent& text)
{
    digest.Add(text.GetVisibleText());
    digest.Add(text.mfSize);
    digest.Add(text.mColor);
}

} // namespace

void SceneViewDigest::AddScene(Scene& scene, const TextureManager& textures)
{
    ObjectHolder& objects = scene.GetObjectHolder();
    // The count goes first, so an added or removed object shifts every value after it.
    Add(objects.Size());
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        const GameObject& object = *objects.Get(static_cast<int32_t>(id));
        const std::bitset<32>& mask = object.mComponentMask;
        // Mask and active flag are packed into one value: a mask of 0b101 on an active object adds
        // 0b1011.
        Add(mask.to_ulong() << 1 | (object.mActive ? 1u : 0u));
        // An object with no components adds only that packed value.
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
            // Without a sprite there is no name to look up, and 0 is added in place of a texture
            // name.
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

} // namespace Vessin
