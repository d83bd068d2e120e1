// graphics/: a digest of what the scene view's image is drawn from, so that an image that would
// come out the same is not drawn again.
#pragma once
#include <glm/mat4x4.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Vessin {

class Scene;
class TextureManager;

// Folds values into one 64-bit digest. Two digests of different inputs are equal only by a
// collision of the hash; floats count by their bits, so -0.0 and 0.0 differ (a redraw too many).
class SceneViewDigest {
public:
    template <class T> void Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "strings and containers have Add overloads");
        AddBytes(&value, sizeof value);
    }
    void Add(const std::string& text);
    // Every object of the scene as the world, UI and UI text passes read it: active flag,
    // component mask, and the transform, sprite, UI and UI text each pass finds, with the values
    // it draws from; transforms of every object, since a child's place depends on its parent's.
    // A UI sprite's texture is looked up by name, so the texture under its name counts. Then the
    // scene's sorting layers.
    void AddScene(Scene& scene, const TextureManager& textures);
    uint64_t Value() const { return mValue; }

private:
    void AddBytes(const void* bytes, std::size_t size);
    void AddWord(uint64_t word);

    uint64_t mValue = 0xcbf29ce484222325ull;
};

} // namespace Vessin
