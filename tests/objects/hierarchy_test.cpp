/*
 * Tests the parent–child links between game objects in a Scene. It checks which links AddChild and
 * SetParent refuse, and how reparenting recomputes a transform's local values so its world
 * position holds. It also checks how Clone copies a subtree into a scene as a new root, and how
 * RemoveGameObject destroys a subtree and returns its ids to the object pool. Each test builds its
 * objects through the fixture, which gives every object a TransformComponent and links pairs from
 * both sides, since a link is stored both in the parent's mChildren and in the child's mParent.
 */
#include "objects/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vessin {
namespace {

// Each test gets a new fixture and so a new, empty Scene; the helpers hand out references into
// that scene's object pool, which the removal tests keep reading after the objects are destroyed.
class Hierarchy : public ::testing::Test {
protected:
    // A new object with a transform at the given position.
    GameObject& Create(const std::string& name, const glm::vec3& position = {0, 0, 0})
    {
        GameObject& object = *scene->GetObjectHolder().Get(scene->CreateGameObject());
        object.SetName(name);
        // The position is set before any link, so at this point it is also the world position.
        object.AddComponent<TransformComponent>()->position = position;
        return object;
    }

    // Links as the scripts' "parent" property does.
    static void Link(GameObject& parent, GameObject& child)
    {
        // Both sides are set because the link lives in two places; SetParent also ties the child's
        // transform to the parent's transform, as the first test checks for C and B.
        parent.AddChild(child.GetID());
        child.SetParent(parent.GetID());
    }

    GameObject& Get(int32_t id) { return *scene->GetObjectHolder().Get(id); }

    // True while the object is in the scene's created list; the removal tests expect removed
    // objects to leave that list.
    bool Created(const GameObject& object) const
    {
        const auto& created = scene->GetCreatedObjects();
        return std::find(created.begin(), created.end(), &object) != created.end();
    }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>("");
};

TEST_F(Hierarchy, RefusesCyclesAndDuplicates)
{
    GameObject& a = Create("A");
    GameObject& b = Create("B");
    GameObject& c = Create("C");
    Link(a, b);
    Link(b, c);
    // Returns a copy of mChildren, so each expectation compares a snapshot.
    const auto children = [](const GameObject& o) {
        return o.mChildren;
    };

    c.AddChild(a.GetID()); // A is an ancestor of C
    b.AddChild(a.GetID()); // A is B's parent
    a.AddChild(b.GetID()); // already a child
    a.AddChild(a.GetID()); // itself
    a.SetParent(c.GetID()); // C is a descendant of A
    a.SetParent(b.GetID()); // B is a child of A
    a.SetParent(a.GetID()); // itself
    c.SetParent(b.GetID()); // already its parent
    c.SetParent(99); // no such object

    // None of the nine calls above changed a link: each object still has exactly the children and
    // the parent that Link gave it.
    EXPECT_EQ(children(a), std::vector<int32_t>{b.GetID()});
    EXPECT_EQ(children(b), std::vector<int32_t>{c.GetID()});
    EXPECT_TRUE(children(c).empty());
    EXPECT_EQ(a.mParent, -1);
    EXPECT_EQ(b.mParent, a.GetID());
    EXPECT_EQ(c.mParent, b.GetID());
    EXPECT_EQ(c.GetComponentTransform()->parent, b.GetComponentTransform());
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_EQ(a.GetChild(0), &b);
    // GetChild answers nullptr for an index outside mChildren on either side.
    EXPECT_EQ(a.GetChild(1), nullptr);
    EXPECT_EQ(a.GetChild(-1), nullptr);
    EXPECT_EQ(a.GetParent(), nullptr);
}

TEST_F(Hierarchy, ReparentingKeepsTheWorldPose)
{
    GameObject& a = Create("A", {10, 0, 0});
    GameObject& d = Create("D", {0, 5, 0});
    GameObject& b = Create("B", {1, 0, 0});
    a.GetComponentTransform()->rotation = {0, 0, 90};
    d.GetComponentTransform()->scale = {2, 2, 2};
    Link(a, b);
    TransformComponent& transform = *b.GetComponentTransform();
    // Linking kept B where it was: A's offset and turn went into B's new local values, so B's
    // world position is still (1, 0, 0).
    const glm::vec3 world = transform.GetWorldPosition();
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);

    // Linking to D also unlinks B from A. Worked example: D sits at (0, 5, 0) with scale 2, so B's
    // local y becomes (0 − 5) / 2 = −2.5 while its world position stays the same.
    Link(d, b);
    EXPECT_TRUE(a.mChildren.empty());
    EXPECT_EQ(d.mChildren, std::vector<int32_t>{b.GetID()});
    EXPECT_EQ(transform.parent, d.GetComponentTransform());
    const glm::vec3 moved = transform.GetWorldPosition();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(moved[i], world[i], 1e-4f) << i;
    EXPECT_NEAR(transform.position.y, -2.5f, 1e-4f);

    // A parent of -1 detaches B; with no parent transform its local values equal the world ones,
    // so they are compared with world.
    b.SetParent(-1);
    EXPECT_TRUE(d.mChildren.empty());
    EXPECT_EQ(b.mParent, -1);
    EXPECT_EQ(transform.parent, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(transform.position[i], world[i], 1e-4f) << i;
}

TEST_F(Hierarchy, FindChildSearchesDepthFirst)
{
    GameObject& a = Create("A");
    GameObject& first = Create("First");
    GameObject& deep = Create("Target");
    GameObject& later = Create("Target");
    Link(a, first);
    Link(first, deep);
    Link(a, later);
    // Depth-first: the "Target" under First is found before the later direct child of A with the
    // same name.
    EXPECT_EQ(a.FindChild("Target"), &deep);
    EXPECT_EQ(a.FindChild("First"), &first);
    // Only descendants are searched, not A itself, and names compare case-sensitively.
    EXPECT_EQ(a.FindChild("A"), nullptr);
    EXPECT_EQ(a.FindChild("target"), nullptr);
}

TEST_F(Hierarchy, CloneCopiesTheSubtreeAsANewRoot)
{
    GameObject& root = Create("Root", {5, 0, 0});
    GameObject& left = Create("Left", {1, 0, 0});
    GameObject& right = Create("Right", {0, 1, 0});
    Link(root, left);
    Link(root, right);
    // The copy shows which of these carry over: the tag does, the prefab name is cleared.
    root.mTag = "Enemy";
    root.mPrefabName = "Crate";
    root.AddComponent<SpriteComponent>();
    root.AddComponent<LuaScriptComponent>()->Name = "Brain";
    // Right has no transform, to check that a child without one is copied without one.
    right.RemoveComponent<TransformComponent>();

    Scene target("");
    GameObject* copy = root.Clone(target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mScene, &target);
    EXPECT_EQ(copy->mName, "Root");
    EXPECT_EQ(copy->mTag, "Enemy");
    EXPECT_TRUE(copy->mPrefabName.empty());
    EXPECT_EQ(copy->mParent, -1);
    EXPECT_EQ(copy->mComponentMask, root.mComponentMask);
    // Root has a transform, a sprite and a script; the copy is expected to hold two entries in
    // mComponents and the script alone in mBehaviors.
    ASSERT_EQ(copy->mComponents.size(), 2u);
    ASSERT_EQ(copy->mBehaviors.size(), 1u);
    EXPECT_EQ(copy->GetComponentScript("Brain")->mOwnerScene, &target);
    for (IComponent* component : copy->mComponents) {
        EXPECT_EQ(component->mOwnerScene, &target);
        EXPECT_EQ(component->mOwnerID, copy->GetID());
    }
    TransformComponent* rootTransform = copy->GetComponentTransform();
    // The root's transform takes slot 0 of the target pool, so the root is copied before its
    // children.
    EXPECT_EQ(rootTransform, &target.GetComponentHolder<TransformComponent>()[0]);
    EXPECT_EQ(rootTransform->position, glm::vec3(5, 0, 0));

    ASSERT_EQ(copy->mChildren.size(), 2u);
    GameObject* leftCopy = copy->GetChild(0);
    GameObject* rightCopy = copy->GetChild(1);
    EXPECT_EQ(leftCopy->mName, "Left");
    EXPECT_EQ(leftCopy->mParent, copy->GetID());
    // Left was linked at world (1, 0, 0) under Root at (5, 0, 0), so its local x is −4; the copy
    // keeps −4 under a root copy at (5, 0, 0) and lands at world (1, 0, 0) again.
    EXPECT_EQ(leftCopy->GetComponentTransform()->parent, rootTransform);
    // Local values under the new parent, as under the old one.
    EXPECT_EQ(leftCopy->GetComponentTransform()->position, left.GetComponentTransform()->position);
    EXPECT_EQ(leftCopy->GetComponentTransform()->GetWorldPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(rightCopy->mName, "Right");
    EXPECT_EQ(rightCopy->GetComponentTransform(), nullptr);
    EXPECT_EQ(target.GetCreatedObjects().size(), 3u);

    // The source is untouched, and its scene's pools gave nothing.
    EXPECT_EQ(root.mChildren, (std::vector<int32_t>{left.GetID(), right.GetID()}));
    EXPECT_EQ(root.GetComponentScript()->mOwnerScene, scene.get());
    EXPECT_EQ(left.GetComponentTransform()->parent, root.GetComponentTransform());
    // Still the three originals: every copy came from the target scene's pools.
    EXPECT_EQ(scene->GetObjectHolder().Size(), 3u);
}

TEST_F(Hierarchy, CloneOfAChildIsARoot)
{
    GameObject& parent = Create("Parent", {10, 0, 0});
    GameObject& child = Create("Child", {1, 0, 0});
    Link(parent, child);

    // The clone goes into the same scene the child lives in.
    GameObject* copy = child.Clone(*scene);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mParent, -1);
    EXPECT_EQ(copy->GetComponentTransform()->parent, nullptr);
    // Its local values now place it in the world.
    EXPECT_EQ(copy->GetComponentTransform()->GetWorldPosition(), glm::vec3(-9, 0, 0));
    EXPECT_EQ(parent.mChildren, std::vector<int32_t>{child.GetID()});
}

TEST_F(Hierarchy, RemovalDestroysTheSubtreeAndFreesEveryId)
{
    GameObject& keep = Create("Keep");
    GameObject& a = Create("A");
    GameObject& b = Create("B");
    GameObject& c = Create("C");
    GameObject& d = Create("D");
    Link(keep, a);
    Link(a, b);
    Link(b, c);
    Link(a, d);
    LuaScriptComponent* script = c.AddComponent<LuaScriptComponent>();
    TransformComponent* transform = d.GetComponentTransform();

    // A sits in the middle: Keep above it, and B, C and D below it.
    scene->RemoveGameObject(a.GetID());
    for (GameObject* object : {&a, &b, &c, &d}) {
        EXPECT_EQ(object->mState, kStateDestroyed) << object->mName;
        EXPECT_FALSE(object->mActive);
        EXPECT_TRUE(object->mPendingRemoval);
        EXPECT_TRUE(object->mComponentMask.none());
        EXPECT_FALSE(Created(*object)) << object->mName;
    }
    // The components of removed objects are destroyed too, as seen through pointers taken before
    // the removal.
    EXPECT_EQ(script->mState, kStateDestroyed);
    EXPECT_EQ(transform->mState, kStateDestroyed);
    EXPECT_EQ(keep.mState, kStateAlive);
    // Keep's link to A is dropped, so Keep lists no destroyed child.
    EXPECT_TRUE(keep.mChildren.empty());
    EXPECT_TRUE(Created(keep));
    // The removed object first, then its descendants, children before their parents.
    EXPECT_EQ(scene->GetObjectHolder().GetFreeIds(),
              (std::vector<int32_t>{a.GetID(), c.GetID(), b.GetID(), d.GetID()}));

    // Removing a destroyed child frees nothing more.
    scene->RemoveGameObject(c.GetID());
    // An id with no object behind it is ignored as well.
    scene->RemoveGameObject(12345);
    EXPECT_EQ(scene->GetObjectHolder().GetFreeIds().size(), 4u);
}

TEST_F(Hierarchy, AReusedSlotIsNotTheOldChild)
{
    GameObject& parent = Create("Parent");
    GameObject& child = Create("Child");
    GameObject& other = Create("Other");
    Link(parent, child);
    Link(parent, other);
    const int32_t childId = child.GetID();

    scene->RemoveGameObject(childId);
    EXPECT_EQ(parent.mChildren, std::vector<int32_t>{other.GetID()});
    // Eleven AgeFreeIds passes are what a removed id needs before CreateGameObject hands it out
    // again, as the ObjectRecycling cases show for ten and eleven passes.
    for (int i = 0; i < 11; ++i)
        scene->GetObjectHolder().AgeFreeIds();
    // The stranger is a new object with no links, named after its id by default, which is why it
    // is found below as "Game Object 1".
    GameObject& stranger = Get(scene->CreateGameObject());
    ASSERT_EQ(stranger.GetID(), childId);

    // A destroyed object's stale child id must not reach the new object in that slot.
    other.mChildren.push_back(childId);
    // Removing Parent destroys Other, whose mChildren now names the reused id; the stranger must
    // survive this.
    scene->RemoveGameObject(parent.GetID());
    EXPECT_EQ(stranger.mState, kStateAlive);
    EXPECT_TRUE(Created(stranger));
    EXPECT_EQ(other.mState, kStateDestroyed);
    // The stale id is still in Other's list and still leads to the stranger, so the removal left
    // the stranger alive without erasing the id.
    EXPECT_EQ(other.FindChild("Game Object 1"), &stranger);
}

TEST_F(Hierarchy, RemovingManySubtreesDoesNotExhaustThePool)
{
    // Each pass builds a three-object tree and removes it, as a script spawning bullets would.
    for (int pass = 0; pass < 6000; ++pass) {
        // Over all passes this makes 18,000 creations, more than the 8192 objects the pool holds,
        // so the run only passes if ids and component slots are recycled.
        GameObject& root = Create("Root");
        GameObject& child = Create("Child");
        GameObject& grandchild = Create("Grandchild");
        Link(root, child);
        Link(child, grandchild);
        scene->RemoveGameObject(root.GetID());
        // One age and one rebuild per pass let ids and transform slots freed some passes earlier
        // be handed out again.
        scene->GetObjectHolder().AgeFreeIds();
        scene->RebuildFreeLists();
    }
    // With three ids freed per pass and eleven passes before reuse, the pool stays a few dozen
    // objects deep, under this bound.
    EXPECT_LT(scene->GetObjectHolder().Size(), 100u);
    EXPECT_LT(scene->GetComponentHolder<TransformComponent>().Size(), 100u);
    EXPECT_TRUE(scene->GetCreatedObjects().empty());
}

} // namespace
} // namespace Vessin
