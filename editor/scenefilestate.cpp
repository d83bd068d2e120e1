/*
 * Turns a scene file's JSON and the live scene into two lists of entries, one per saved object
 * with roots before their children, and counts where the lists differ. Each entry is a 128-bit
 * digest of the object's own JSON plus its child count. Hasher feeds each JSON value as tagged
 * 64-bit words into two mixing lanes. OwnDigest hashes an object without its Children member,
 * AddFileObject recurses through Children to lay out the file, and Walk lists live objects in the
 * same order. mPlaces maps each (id, generation) key to its place in mLive, so Touched and
 * Restructured rehash only what changed before Recount compares the lists place by place.
 */
#include "editor/scenefilestate.h"

#include "engine/math/jsonfloat.h"
#include "objects/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Vessin {

namespace {

using nlohmann::json;

// What a word stands for, so that values of different kinds never hash alike.
enum Tag : uint64_t { kNull = 1, kFalse, kTrue, kWhole, kFloat, kString, kArray, kObject, kHuge };

constexpr double kWholeLimit = 9007199254740992.0; // 2^53: every whole double below is exact

uint64_t Mix(uint64_t z)
{
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9ull;
    z ^= z >> 27;
    z *= 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Two lanes of different mixing make the 128 bits.
class Hasher {
public:
    // Each word enters both lanes, one by xor before mixing and one by addition with the old low
    // lane shifted in afterwards, and bumps the count that Finish folds in.
    void Word(uint64_t word)
    {
        mHigh = Mix(mHigh ^ (word * 0x9e3779b97f4a7c15ull));
        mLow = Mix(mLow + word + 0xd6e8feb86659fd93ull) ^ (mLow >> 29);
        ++mWords;
    }

    void Value(const json& value)
    {
        switch (value.type()) {
        case json::value_t::object:
            Object(value, nullptr);
            return;
        case json::value_t::array:
            // The tag and element count come first, so [[1],2] and [[1,2]] hash apart even though
            // their leaf words are the same.
            Word(kArray);
            Word(value.size());
            for (const json& element : value)
                Value(element);
            return;
        case json::value_t::string:
            String(value.get_ref<const std::string&>());
            return;
        case json::value_t::boolean:
            Word(value.get<bool>() ? kTrue : kFalse);
            return;
        case json::value_t::number_unsigned:
            // Unsigned values that fit int64 go through Whole, so 5 parsed as unsigned and 5
            // parsed as signed hash alike.
            Unsigned(value.get<uint64_t>());
            return;
        case json::value_t::number_integer:
            Whole(value.get<int64_t>());
            return;
        case json::value_t::number_float:
            Float(value.get<double>());
            return;
        default:
            Word(kNull);
            return;
        }
    }

    // The members of an object but the one named skip.
    void Object(const json& value, const char* skip)
    {
        std::size_t size = value.size();
        // Leaving the skipped key out of the size makes {"a":1,"Children":[]} hash like {"a":1}.
        if (skip && value.contains(skip))
            --size;
        Word(kObject);
        Word(size);
        // nlohmann::json keeps object members sorted by key, so the digest does not depend on the
        // order the file spells them in.
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (skip && member.key() == skip)
                continue;
            String(member.key());
            Value(member.value());
        }
    }

    // The word count enters both lanes, plain in one and complemented in the other.
    SceneFileState::Digest Finish() const { return {Mix(mHigh ^ mWords), Mix(mLow ^ ~mWords)}; }

private:
    void String(const std::string& text)
    {
        Word(kString);
        Word(text.size());
        // The text goes in 8-byte chunks, the last one zero-padded; the size word written before
        // them keeps "abc" and "abc\0" apart.
        for (std::size_t at = 0; at < text.size(); at += 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, text.data() + at, std::min<std::size_t>(8, text.size() - at));
            Word(chunk);
        }
    }

    void Whole(int64_t number)
    {
        Word(kWhole);
        Word(static_cast<uint64_t>(number));
    }

    void Unsigned(uint64_t number)
    {
        if (number <= static_cast<uint64_t>(INT64_MAX)) {
            Whole(static_cast<int64_t>(number));
            return;
        }
        // Values above INT64_MAX get their own tag, so 2^63 cannot collide with Whole(INT64_MIN),
        // which has the same bits.
        Word(kHuge);
        Word(number);
    }

    void Float(double number)
    {
        // A save writes 0 in its place, so the file holds 0 for it.
        if (!std::isfinite(number)) {
            Whole(0);
            return;
        }
        // The engine reads numbers into floats; beyond their range it reads no float at all.
        float asFloat = 0.0f;
        // When ReadsAsFloat yields a float, that float widened back is hashed; otherwise the
        // double itself is hashed.
        const double read = ReadsAsFloat(number, asFloat) ? asFloat : number;
        // 3.0 and -0.0 become Whole(3) and Whole(0), matching the integers 3 and 0; 2.5 falls
        // through and is hashed by its bits.
        if (read == std::trunc(read) && std::fabs(read) < kWholeLimit) {
            Whole(static_cast<int64_t>(read));
            return;
        }
        uint64_t bits = 0;
        std::memcpy(&bits, &read, sizeof bits);
        Word(kFloat);
        Word(bits);
    }

    uint64_t mHigh = 0x243f6a8885a308d3ull;
    uint64_t mLow = 0x13198a2e03707344ull;
    uint64_t mWords = 0;
};

SceneFileState::Digest OwnDigest(const json& object)
{
    Hasher hasher;
    if (object.is_object())
        hasher.Object(object, "Children");
    else
        hasher.Value(object);
    return hasher.Finish();
}

void AddFileObject(const json& object, std::vector<SceneFileState::Entry>& into)
{
    // An index, not a reference, because the recursive push_backs may reallocate the vector.
    const std::size_t place = into.size();
    into.push_back({OwnDigest(object), 0});
    if (!object.is_object())
        return;
    const auto children = object.find("Children");
    // A missing Children member, or one that is not an array or object, leaves the count at 0.
    if (children == object.end() || !children->is_structured())
        return;
    // The count is set before the children are appended; each child then adds its whole subtree,
    // which yields the pre-order layout that Walk reproduces.
    into[place].children = static_cast<uint32_t>(children->size());
    for (const json& child : *children)
        AddFileObject(child, into);
}

} // namespace

std::vector<SceneFileState::Entry> SceneFileState::FileEntries(const nlohmann::json& file)
{
    std::vector<Entry> entries;
    // A non-object file or one without a structured Scene member gives an empty list.
    if (!file.is_object())
        return entries;
    const auto roots = file.find("Scene");
    if (roots == file.end() || !roots->is_structured())
        return entries;
    for (const json& root : *roots)
        AddFileObject(root, entries);
    return entries;
}

uint64_t SceneFileState::Key(int32_t id, uint32_t generation)
{
    // The id's bit pattern fills the high 32 bits: id -1 with generation 2 gives
    // 0xFFFFFFFF00000002.
    return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | generation;
}

std::vector<SceneFileState::LiveObject> SceneFileState::Walk(const Scene& live)
{
    const ObjectHolder& objects = live.GetObjectHolder();
    std::vector<LiveObject> walked;
    // Where each object stands in the walk, to count the saved children of its parent.
    std::unordered_map<int32_t, std::size_t> places;
    for (int32_t id : live.SavedObjectIds()) {
        places.emplace(id, walked.size());
        const int32_t parentId = objects.Get(id)->mParent;
        walked.push_back({id, objects.GetGeneration(id), parentId, {}});
        // A parent is counted only when it appeared earlier in the walk; an unsaved parent, or one
        // not yet seen, adds nothing.
        const auto parent = places.find(parentId);
        if (parent != places.end())
            ++walked[parent->second].entry.children;
    }
    return walked;
}

SceneFileState::Digest SceneFileState::DigestOf(const GameObject& object)
{
    json data = json::object();
    object.Serialize(data);
    return OwnDigest(data);
}

void SceneFileState::TakeWritten(const nlohmann::json& file, const Scene& live)
{
    mFile = FileEntries(file);
    // The file's own digests stand in for the live objects, so nothing is serialized again after a
    // save.
    TakeReloaded(mFile, live);
}

void SceneFileState::TakeRead(const Scene& live)
{
    Recompute(live);
    // The live serialization becomes the baseline, because the file may spell the same content
    // differently.
    mFile = LiveEntries();
    Recount();
}

void SceneFileState::TakeFileOnly(std::vector<Entry> file)
{
    mFile = std::move(file);
    Recount();
}

void SceneFileState::TakeReloaded(std::vector<Entry> loaded, const Scene& live)
{
    std::vector<LiveObject> walked = Walk(live);
    // When the object counts differ, digests cannot be matched by place, so every object is hashed
    // afresh.
    if (walked.size() != loaded.size()) {
        Recompute(live);
        return;
    }
    for (std::size_t i = 0; i < walked.size(); ++i)
        walked[i].entry.digest = loaded[i].digest;
    SetLive(std::move(walked));
    Recount();
}

void SceneFileState::Restructured(const Scene& live)
{
    std::vector<LiveObject> walked = Walk(live);
    for (LiveObject& object : walked) {
        const auto known = mPlaces.find(Key(object.id, object.generation));
        // Objects already known by id and generation keep their digest; only new ones are
        // serialized.
        object.entry.digest = known != mPlaces.end()
                                  ? mLive[known->second].entry.digest
                                  : DigestOf(*live.GetObjectHolder().Get(object.id));
    }
    SetLive(std::move(walked));
    Recount();
}

void SceneFileState::Touched(const std::vector<const GameObject*>& objects)
{
    // When the sizes differ, Recount left mMismatches at 0 and Differs is already true by shape,
    // so no incremental count is kept.
    const bool counted = mLive.size() == mFile.size();
    // A script moves an object under another without making or removing any.
    const Scene* moved = nullptr;
    for (const GameObject* object : objects) {
        if (!object || !object->mScene)
            continue;
        const auto place = mPlaces.find(
            Key(object->mID, object->mScene->GetObjectHolder().GetGeneration(object->mID)));
        if (place == mPlaces.end())
            continue;
        // The digest is still updated below, so the Restructured call at the end reuses it under
        // the same key.
        if (mLive[place->second].parent != object->mParent)
            moved = object->mScene;
        Digest& digest = mLive[place->second].entry.digest;
        if (counted)
            mMismatches -= digest != mFile[place->second].digest;
        digest = DigestOf(*object);
        if (counted)
            mMismatches += digest != mFile[place->second].digest;
    }
    if (moved)
        Restructured(*moved);
}

void SceneFileState::Recompute(const Scene& live)
{
    std::vector<LiveObject> walked = Walk(live);
    for (LiveObject& object : walked)
        object.entry.digest = DigestOf(*live.GetObjectHolder().Get(object.id));
    SetLive(std::move(walked));
    Recount();
}

std::vector<SceneFileState::Entry> SceneFileState::LiveEntries() const
{
    std::vector<Entry> entries;
    entries.reserve(mLive.size());
    for (const LiveObject& object : mLive)
        entries.push_back(object.entry);
    return entries;
}

void SceneFileState::SetLive(std::vector<LiveObject> live)
{
    mLive = std::move(live);
    // mPlaces is rebuilt every time mLive is replaced, because its values are places in mLive.
    mPlaces.clear();
    mPlaces.reserve(mLive.size());
    for (std::size_t i = 0; i < mLive.size(); ++i)
        mPlaces.emplace(Key(mLive[i].id, mLive[i].generation), i);
}

void SceneFileState::Recount()
{
    mShapeDiffers = mLive.size() != mFile.size();
    mMismatches = 0;
    if (mShapeDiffers)
        return;
    for (std::size_t i = 0; i < mLive.size(); ++i) {
        // Any child count that differs marks the shape as different, but mismatches are still
        // counted for every place.
        mShapeDiffers = mShapeDiffers || mLive[i].entry.children != mFile[i].children;
        mMismatches += mLive[i].entry.digest != mFile[i].digest;
    }
}

} // namespace Vessin
