// What a scene's file holds, object by object, and whether the live scene still matches it.
#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Vessin {

class GameObject;
class Scene;

// The scene as a file holds it is a list of objects in the order reading creates them (each root
// before its children), each with its own JSON and the number of children that follow it. This
// keeps a strong digest of every object's own JSON, for the file and for the live scene, so that
// after a change only the objects it touched are written out again, and the order of objects only
// when objects were made or removed.
class SceneFileState {
public:
    // 128 bits of an object's own JSON (its children left out). Numbers count as the engine reads
    // them: whole numbers by value (1 and 1.0, 0.0 and -0.0 alike), others as the float they read
    // into, so a float written back as the file spells it is no change. A number that is not
    // finite counts as the 0 a save writes for it: the file cannot hold it.
    struct Digest {
        uint64_t high = 0;
        uint64_t low = 0;
        bool operator==(const Digest& other) const
        {
            return high == other.high && low == other.low;
        }
        bool operator!=(const Digest& other) const { return !(*this == other); }
    };
    struct Entry {
        Digest digest;
        uint32_t children = 0;
        bool operator==(const Entry& other) const
        {
            return digest == other.digest && children == other.children;
        }
    };

    // The entries of a scene file's JSON.
    static std::vector<Entry> FileEntries(const nlohmann::json& file);

    // The live scene was just written to the file as this JSON.
    void TakeWritten(const nlohmann::json& file, const Scene& live);
    // The live scene was just read from the file, which holds what it writes: a file may spell
    // what the engine reads otherwise (a missing key that has a default, say).
    void TakeRead(const Scene& live);
    // Only the file changed; the live scene stays as it was.
    void TakeFileOnly(std::vector<Entry> file);
    // The live scene was loaded again from JSON of these entries (the scene Play saved, or the
    // scene as it was before an open that failed).
    void TakeReloaded(std::vector<Entry> loaded, const Scene& live);
    // Objects were made, removed or moved: the new ones are written out, the others keep theirs.
    void Restructured(const Scene& live);
    // These objects changed; objects that are not saved are passed over. One that has another
    // parent now puts the objects in order again.
    void Touched(const std::vector<const GameObject*>& objects);
    // Every object is written out again.
    void Recompute(const Scene& live);

    bool Differs() const { return mShapeDiffers || mMismatches > 0; }
    // The live scene's entries, in file order.
    std::vector<Entry> LiveEntries() const;
    // Whether these entries are not what the file holds.
    bool DiffersFromFile(const std::vector<Entry>& entries) const { return entries != mFile; }

private:
    struct LiveObject {
        int32_t id;
        uint32_t generation;
        int32_t parent;
        Entry entry;
    };

    static uint64_t Key(int32_t id, uint32_t generation);
    // The live scene's saved objects in file order; digests left empty.
    static std::vector<LiveObject> Walk(const Scene& live);
    static Digest DigestOf(const GameObject& object);
    void SetLive(std::vector<LiveObject> live);
    // Counts the places where the live scene differs from the file.
    void Recount();

    std::vector<Entry> mFile;
    std::vector<LiveObject> mLive;
    // Key(id, generation) -> place in mLive.
    std::unordered_map<uint64_t, std::size_t> mPlaces;
    bool mShapeDiffers = false;
    std::size_t mMismatches = 0;
};

} // namespace Vessin
