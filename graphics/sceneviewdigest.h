// graphics/: a digest of what the scene view's image is drawn from, so that an image that would
// come out the same is not drawn again.
#pragma once
#include "engine/math/digest.h"

namespace Vessin {

class Scene;
class TextureManager;

// The digest of the scene view's inputs: the caller adds the camera and the settings.
class SceneViewDigest : public Digest {
public:
    // Every object of the scene as the world, UI and UI text passes read it: active flag,
    // component mask, and the transform, sprite, UI and UI text each pass finds, with the values
    // it draws from; transforms of every object, since a child's place depends on its parent's.
    // A UI sprite's texture is looked up by name, so the texture under its name counts. Then the
    // scene's sorting layers.
    void AddScene(Scene& scene, const TextureManager& textures);
};

} // namespace Vessin
