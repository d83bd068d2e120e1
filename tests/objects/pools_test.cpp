/*
 * Checks the object and component pools a Scene is built from. It covers the order in which
 * destroyed component slots and removed object ids are handed out again, the refusal and stderr
 * report once a pool is full, and that a scene rebuilds and clears all its component pools.
 * Component slots come back only after RebuildFreeSlots lists the destroyed ones, lowest first.
 * Object ids come back only after eleven AgeFreeIds passes, in the order they were removed. Two
 * parameterised suites replay Step sequences against a single pool and check each slot or id it
 * hands out.
 */
#include "objects/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// The text of the report a pool writes to stderr when it is full.
const char* const kLimitMessage = "Pointer Invalidation. Reserve larger size!";

// One step of a pool sequence: create (the slot or id it must hand out), destroy or remove a slot,
// rebuild the free lists, or age the free ids.
struct Step {
    // Each suite reads only the kinds that apply to its pool: the component suite ignores Age, the
    // object suite ignores Rebuild.
    enum Kind { Create, Destroy, Rebuild, Age } kind;
    // The expected slot or id for Create, the slot or id to drop for Destroy, the number of passes
    // for Age; Rebuild does not use it.
    int value;
};

struct PoolCase {
    std::string name;
    std::vector<Step> steps;
};

// gtest calls this to print a parameter, so a failing case shows its name instead of raw bytes.
void PrintTo(const PoolCase& poolCase, std::ostream* out)
{
    *out << poolCase.name;
}

class ComponentRecycling : public ::testing::TestWithParam<PoolCase> {};

TEST_P(ComponentRecycling, HandsOutSlotsInOrder)
{
    ComponentHolder<SpriteComponent> holder;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Create: {
            SpriteComponent* sprite = holder.Create();
            ASSERT_NE(sprite, nullptr);
            // The slot index is taken as the pointer's distance from slot 0.
            EXPECT_EQ(sprite - &holder[0], step.value);
            // Even a reused slot must come back reset, alive, with no owner and enabled, which is
            // why each use marks the slot below.
            EXPECT_EQ(sprite->mState, kStateAlive);
            EXPECT_EQ(sprite->mOwnerID, -1);
            EXPECT_TRUE(sprite->mEnabled);
            // Marks the slot so that a reuse can be told from a fresh component.
            sprite->mOwnerID = 99;
            sprite->mEnabled = false;
            break;
        }
        case Step::Destroy:
            // Destroy only flags the slot; the pool lists it at the next Rebuild.
            holder[step.value].mState = kStateDestroyed;
            break;
        case Step::Rebuild:
            holder.RebuildFreeSlots();
            break;
        case Step::Age:
            break;
        }
    }
}

// Worked examples: in DestroyedSlotWaitsForRebuild, slot 0 is destroyed but Create gives 2 until a
// rebuild lists 0. In LowestDestroyedSlotFirst, slots 5 and 2 are destroyed, the rebuild lists 2
// then 5, and Create then moves on to 7. In RebuildForgetsSlotsAlreadyReused, the second rebuild
// lists only slot 1, because slot 0 is alive again.
INSTANTIATE_TEST_SUITE_P(Pools, ComponentRecycling,
                         ::testing::Values(PoolCase{"DestroyedSlotWaitsForRebuild",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Destroy, 0},
                                                     {Step::Create, 2},
                                                     {Step::Rebuild, 0},
                                                     {Step::Create, 0},
                                                     {Step::Create, 3}}},
                                           PoolCase{"LowestDestroyedSlotFirst",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Create, 2},
                                                     {Step::Create, 3},
                                                     {Step::Create, 4},
                                                     {Step::Create, 5},
                                                     {Step::Create, 6},
                                                     {Step::Destroy, 5},
                                                     {Step::Destroy, 2},
                                                     {Step::Rebuild, 0},
                                                     {Step::Create, 2},
                                                     {Step::Create, 5},
                                                     {Step::Create, 7}}},
                                           PoolCase{"DestroyedAfterRebuildIsNotListed",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Rebuild, 0},
                                                     {Step::Destroy, 1},
                                                     {Step::Create, 2},
                                                     {Step::Rebuild, 0},
                                                     {Step::Create, 1}}},
                                           PoolCase{"RebuildForgetsSlotsAlreadyReused",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Destroy, 0},
                                                     {Step::Destroy, 1},
                                                     {Step::Rebuild, 0},
                                                     {Step::Create, 0},
                                                     {Step::Rebuild, 0},
                                                     {Step::Create, 1},
                                                     {Step::Create, 2}}}),
                         [](const auto& info) { return info.param.name; });

class ObjectRecycling : public ::testing::TestWithParam<PoolCase> {};

TEST_P(ObjectRecycling, ReusesOnlyOldIdsOldestFirst)
{
    ObjectHolder holder;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Create: {
            GameObject* object = holder.Create();
            ASSERT_NE(object, nullptr);
            // A reused id must come back fresh: alive, active and with an empty name, which is why
            // each use names the object "used".
            EXPECT_EQ(object->mID, step.value);
            EXPECT_EQ(object->mState, kStateAlive);
            EXPECT_TRUE(object->mActive);
            EXPECT_TRUE(object->mName.empty());
            object->mName = "used";
            break;
        }
        case Step::Destroy:
            // Remove queues the id together with an age.
            holder.Remove(step.value);
            break;
        case Step::Age:
            for (int i = 0; i < step.value; ++i)
                holder.AgeFreeIds();
            break;
        case Step::Rebuild:
            break;
        }
        // After every step, each queued id has exactly one age beside it.
        ASSERT_EQ(holder.GetFreeIds().size(), holder.GetAges().size());
    }
}

// Worked examples: in YoungerIdWaitsBehindOlder, id 1 has eleven passes when id 0 has six, so 1 is
// reused and Create then gives the new id 2; five passes later 0 reaches eleven and is reused. In
// TenPassesAreNotEnough, the eleventh pass releases id 0. In RemovingTwiceQueuesOnce, id 0 is
// queued once, so the next Create after reusing it gives 2.
INSTANTIATE_TEST_SUITE_P(Pools, ObjectRecycling,
                         ::testing::Values(PoolCase{"TenPassesAreNotEnough",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Destroy, 0},
                                                     {Step::Age, 10},
                                                     {Step::Create, 2},
                                                     {Step::Age, 1},
                                                     {Step::Create, 0},
                                                     {Step::Create, 3}}},
                                           PoolCase{"OldestRemovedFirst",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Create, 2},
                                                     {Step::Create, 3},
                                                     {Step::Create, 4},
                                                     {Step::Create, 5},
                                                     {Step::Create, 6},
                                                     {Step::Create, 7},
                                                     {Step::Destroy, 7},
                                                     {Step::Destroy, 4},
                                                     {Step::Age, 11},
                                                     {Step::Create, 7},
                                                     {Step::Create, 4},
                                                     {Step::Create, 8}}},
                                           PoolCase{"YoungerIdWaitsBehindOlder",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Destroy, 1},
                                                     {Step::Age, 5},
                                                     {Step::Destroy, 0},
                                                     {Step::Age, 6},
                                                     {Step::Create, 1},
                                                     {Step::Create, 2},
                                                     {Step::Age, 5},
                                                     {Step::Create, 0}}},
                                           PoolCase{"RemovingTwiceQueuesOnce",
                                                    {{Step::Create, 0},
                                                     {Step::Create, 1},
                                                     {Step::Destroy, 0},
                                                     {Step::Destroy, 0},
                                                     {Step::Age, 11},
                                                     {Step::Create, 0},
                                                     {Step::Create, 2}}}),
                         [](const auto& info) { return info.param.name; });

TEST(Pools, ComponentPoolRefusesPastItsCapacityAndKeepsAddresses)
{
    auto holder = std::make_unique<ComponentHolder<TransformComponent>>();
    std::vector<TransformComponent*> created;
    for (uint64_t i = 0; i < holder->GetCapacity(); ++i)
        created.push_back(holder->Create());
    ASSERT_EQ(created.size(), 4096u);

    ::testing::internal::CaptureStderr();
    // One past capacity, Create refuses with nullptr and prints the report.
    TransformComponent* refused = holder->Create();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, nullptr);
    // The exact report has file, line and message fields, each on its own line, followed by a
    // blank line.
    EXPECT_EQ(report, std::string("File:\ncomponentholder\nLine Number:\n31\nMessage:\n") +
                          kLimitMessage + "\n\n");
    // Refusing moved no component: every earlier pointer still addresses its slot.
    for (std::size_t i = 0; i < created.size(); ++i)
        ASSERT_EQ(created[i], &(*holder)[i]);

    // At the limit a listed slot is still reused, after the report.
    created[17]->mState = kStateDestroyed;
    holder->RebuildFreeSlots();
    ::testing::internal::CaptureStderr();
    // Slot 17 is handed out again even though the pool is at capacity.
    EXPECT_EQ(holder->Create(), created[17]);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(kLimitMessage), std::string::npos);
}

TEST(Pools, ObjectPoolRefusesPastItsCapacity)
{
    auto scene = std::make_unique<Scene>("");
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(scene->CreateGameObject(), i);
    GameObject* first = scene->GetObjectHolder().Get(0);

    ::testing::internal::CaptureStderr();
    // The next creation returns -1, reports, and adds nothing to the created list.
    EXPECT_EQ(scene->CreateGameObject(), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("File:\nobjectholder\nLine Number:\n48\nMessage:\n") + kLimitMessage +
                  "\n\n");
    EXPECT_EQ(scene->GetCreatedObjects().size(), 8192u);
    EXPECT_EQ(scene->GetObjectHolder().Get(0), first);
    // Get answers nullptr for ids outside 0 to 8191.
    EXPECT_EQ(scene->GetObjectHolder().Get(8192), nullptr);
    EXPECT_EQ(scene->GetObjectHolder().Get(-1), nullptr);

    // A full pool refuses a component too: the object gets no component and no mask bit.
    GameObject& object = *first;
    // Objects 1 to 4095 and then object 0 take 4096 sprites, filling the sprite pool, so object
    // 5000's request is refused.
    for (int i = 1; i < 4096; ++i)
        ASSERT_NE(scene->GetObjectHolder().Get(i)->AddComponent<SpriteComponent>(), nullptr);
    ASSERT_NE(object.AddComponent<SpriteComponent>(), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(scene->GetObjectHolder().Get(5000)->AddComponent<SpriteComponent>(), nullptr);
    ::testing::internal::GetCapturedStderr();
    // The refused AddComponent leaves the object's mask bit and component list untouched.
    EXPECT_FALSE(scene->GetObjectHolder().Get(5000)->mComponentMask.test(SPRITE));
    EXPECT_TRUE(scene->GetObjectHolder().Get(5000)->mComponents.empty());
}

TEST(Pools, FreeIdQueueStaysInOrderWhenItWraps)
{
    auto holder = std::make_unique<ObjectHolder>();
    for (int i = 0; i < 8192; ++i)
        holder->Create();
    // Every id is removed in order, so the queue holds all 8192 ids, oldest first.
    for (int i = 0; i < 8192; ++i)
        holder->Remove(i);
    // Eleven passes make every queued id ready for reuse.
    for (int i = 0; i < 11; ++i)
        holder->AgeFreeIds();
    // The pool has been full, so every creation also writes the limit report.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(holder->Create()->mID, 0);
    EXPECT_EQ(holder->Create()->mID, 1);
    holder->Remove(0);
    holder->AgeFreeIds();

    // After 0 and 1 are taken and 0 is removed again with one more pass, the queue is ids 2 to
    // 8191 followed by 0, which makes 8191 entries.
    const std::vector<int32_t> ids = holder->GetFreeIds();
    const std::vector<int32_t> ages = holder->GetAges();
    ASSERT_EQ(ids.size(), 8191u);
    ASSERT_EQ(ages.size(), 8191u);
    EXPECT_EQ(ids.front(), 2);
    // Twelve is the eleven earlier passes plus the one after 0 was removed.
    EXPECT_EQ(ages.front(), 12);
    EXPECT_EQ(ids.back(), 0);
    EXPECT_EQ(ages.back(), 1);
    // The oldest ready id comes first: 2, not the just-removed 0.
    EXPECT_EQ(holder->Create()->mID, 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(kLimitMessage), std::string::npos);
}

TEST(Pools, SceneWalksEveryPool)
{
    Scene scene("");
    GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
    // A new object is named after its id.
    EXPECT_EQ(object.mName, "Game Object 0");
    EXPECT_EQ(object.mScene, &scene);
    TransformComponent* transform = object.AddComponent<TransformComponent>();
    AudioSourceComponent* audio = object.AddComponent<AudioSourceComponent>();
    object.AddComponent<LuaScriptComponent>();

    // Removing components only flags their slots; they are listed after the scene-wide rebuild.
    object.RemoveComponent<TransformComponent>();
    object.RemoveComponent<AudioSourceComponent>();
    scene.RebuildFreeLists();
    EXPECT_EQ(scene.GetComponentHolder<TransformComponent>().GetFreeSlots(),
              std::vector<int32_t>{0});
    EXPECT_EQ(scene.GetComponentHolder<AudioSourceComponent>().GetFreeSlots(),
              std::vector<int32_t>{0});
    // The script is still in use, so its pool lists no free slot.
    EXPECT_TRUE(scene.GetComponentHolder<LuaScriptComponent>().GetFreeSlots().empty());
    // Re-adding reuses the listed slot 0 of each pool, at the same address.
    EXPECT_EQ(object.AddComponent<TransformComponent>(), transform);
    EXPECT_EQ(object.AddComponent<AudioSourceComponent>(), audio);

    // Empties every component pool along with its free list.
    scene.ClearComponents();
    EXPECT_EQ(scene.GetComponentHolder<TransformComponent>().Size(), 0u);
    EXPECT_EQ(scene.GetComponentHolder<AudioSourceComponent>().Size(), 0u);
    EXPECT_EQ(scene.GetComponentHolder<LuaScriptComponent>().Size(), 0u);
    EXPECT_TRUE(scene.GetComponentHolder<TransformComponent>().GetFreeSlots().empty());
}

} // namespace
} // namespace Vessin
