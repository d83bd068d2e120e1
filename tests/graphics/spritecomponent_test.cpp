/*
 * Tests SpriteComponent's JSON reading and writing, its UV matrix, the SortLayer draw order, and
 * how sprite names resolve once graphics has started. The first tests use plain components with no
 * graphics system; only the last one uses the GraphicsTest fixture and Start. Deserialize is
 * checked both for defaults and for the exceptions it lets through, and Serialize for writing
 * every key back under "Sprite".
 */
#include "support/graphicsfixture.h"

#include "graphics/renderentry.h"
#include "graphics/spritecomponent.h"
#include "objects/transformcomponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using json = nlohmann::json;

TEST(SpriteComponent, FewestKeysGiveTheDefaults)
{
    SpriteComponent sprite;
    // Preset values show that Deserialize resets absent keys to their defaults instead of keeping
    // what was there.
    sprite.mMeshName = "Cube";
    sprite.mTint = glm::vec4(0.5f);
    sprite.Deserialize(json::parse(R"({"Texture Name": "crate", "isAnimated": false})"));
    EXPECT_TRUE(sprite.mEnabled);
    EXPECT_EQ(sprite.mTextureName, "crate");
    EXPECT_EQ(sprite.mMeshName, "Default Rect");
    EXPECT_EQ(sprite.mTint, glm::vec4(1.0f));
    EXPECT_EQ(sprite.mSortingLayer, "Default");
    EXPECT_EQ(sprite.mnOrderInLayer, 0);
    EXPECT_EQ(sprite.mShaderName, "Default");

    json components;
    sprite.Serialize(components);
    // Serialize writes every key, defaults included, nested under "Sprite".
    EXPECT_EQ(components, json::parse(R"({"Sprite": {"Enabled": true, "Mesh Type": "Default Rect",
        "Texture Name": "crate", "Tint Color": {"w": 1.0, "x": 1.0, "y": 1.0, "z": 1.0},
        "isAnimated": false, "mShaderName": "Default", "mSortingLayer": "Default",
        "mnOrderInLayer": 0}})"));
}

TEST(SpriteComponent, EveryKeyReadsBack)
{
    const json data = json::parse(R"({"Enabled": false, "Mesh Type": "Default Cube",
        "Texture Name": "crate", "Tint Color": {"w": 0.5, "x": 0.25, "y": 0.5, "z": 1.0},
        "isAnimated": true, "mShaderName": "Grayscale", "mSortingLayer": "Foreground",
        "mnOrderInLayer": -7})");
    SpriteComponent sprite;
    sprite.Deserialize(data);
    EXPECT_EQ(sprite.mTint, glm::vec4(0.25f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(sprite.mnOrderInLayer, -7);
    EXPECT_TRUE(sprite.isAnimated);
    json components;
    sprite.Serialize(components);
    // Equality with the input shows Serialize writes exactly the keys Deserialize reads, with no
    // extras.
    EXPECT_EQ(components.at("Sprite"), data);
}

TEST(SpriteComponent, OrderInLayerReadsAnyNumber)
{
    struct Case {
        const char* value;
        int32_t order;
    };
    // Fractions truncate toward zero, booleans give 1 or 0, and out-of-range values clamp to the
    // int32_t limits, e.g. 1e12 gives the maximum.
    const Case cases[] = {
        {"2.9", 2},
        {"-2.9", -2},
        {"true", 1},
        {"false", 0},
        {"12", 12},
        {"1e12", std::numeric_limits<int32_t>::max()},
        {"-1e300", std::numeric_limits<int32_t>::min()},
        {"18446744073709551615", std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SpriteComponent sprite;
        // The value text is spliced in unquoted, then the object is closed with "}".
        sprite.Deserialize(json::parse(std::string(R"({"Texture Name": "a", "isAnimated": false,
            "mnOrderInLayer": )") + c.value +
                                       "}"));
        EXPECT_EQ(sprite.mnOrderInLayer, c.order) << c.value;
    }
}

TEST(SpriteComponent, JsonErrorsReachTheLoader)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // "Texture Name" and "isAnimated" are required, and each value of the wrong type throws with
    // the library's own message.
    const Case cases[] = {
        {R"({"isAnimated": false})", "key 'Texture Name' not found"},
        {R"({"Texture Name": "a"})", "key 'isAnimated' not found"},
        {R"({"Texture Name": "a", "isAnimated": 1})", "type must be boolean, but is number"},
        {R"({"Texture Name": 3, "isAnimated": false})", "type must be string, but is number"},
        {R"({"Texture Name": "a", "isAnimated": false, "mnOrderInLayer": "2"})",
         "type must be number, but is string"},
    };
    for (const Case& c : cases) {
        SpriteComponent sprite;
        try {
            sprite.Deserialize(json::parse(c.json));
            // Reached only if Deserialize did not throw, which is itself a failure.
            ADD_FAILURE() << c.json;
        } catch (const json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.json << ": " << error.what();
        }
    }
}

TEST(SpriteComponent, UVMatrixScalesThenOffsets)
{
    SpriteComponent sprite;
    sprite.SetUVScale(0.25f, 0.5f);
    sprite.SetUVOffset(0.5f, 0.25f);
    sprite.UpdateUVMatrix();
    // Scaling then offsetting maps the corner (1, 1) to (0.25 + 0.5, 0.5 + 0.25) = (0.75, 0.75);
    // offsetting first would give (0.375, 0.625).
    const glm::vec4 corner = sprite.mUVMatrix * glm::vec4(1, 1, 0, 1);
    EXPECT_FLOAT_EQ(corner.x, 0.75f);
    EXPECT_FLOAT_EQ(corner.y, 0.75f);
}

TEST(SortLayer, OrderFirstThenWorldDepth)
{
    struct Item {
        int32_t order;
        float z;
    };
    // Entries equal in both keys stay in layer order.
    const Item items[] = {{2, -5}, {1, 3}, {1, std::nanf("")}, {1, -1}, {-4, 9}, {2, -6}, {1, 3}};
    std::vector<SpriteComponent> sprites(std::size(items));
    std::vector<TransformComponent> transforms(std::size(items));
    std::vector<RenderEntry> layer;
    for (std::size_t i = 0; i < std::size(items); ++i) {
        sprites[i].mnOrderInLayer = items[i].order;
        transforms[i].position.z = items[i].z;
        layer.push_back({&sprites[i], &transforms[i], nullptr});
    }
    std::vector<const RenderEntry*> order;
    SortLayer(layer, order);
    std::vector<std::size_t> drawn;
    for (const RenderEntry* entry : order)
        drawn.push_back(static_cast<std::size_t>(entry->sprite - sprites.data()));
    EXPECT_EQ(drawn, (std::vector<std::size_t>{4, 2, 3, 1, 6, 5, 0}));
}

// The matrix and depth a sort takes once are those the transform gives, also under a turned,
// scaled and moved parent.
TEST(SortLayer, TakesTheWorldMatrixAndDepthOfTheTransform)
{
    // A parent turned on all three axes with uneven scale, so a simplified world matrix would
    // differ.
    TransformComponent parent;
    parent.position = {3.0f, -2.0f, 1.5f};
    parent.rotation = {20.0f, -35.0f, 70.0f};
    parent.scale = {2.0f, 0.5f, 3.0f};
    TransformComponent child;
    child.position = {0.7f, 1.3f, -0.45f};
    child.rotation = {0.0f, 10.0f, -25.0f};
    child.scale = {1.5f, 1.5f, 1.0f};
    child.parent = &parent;
    SpriteComponent sprite;
    // Both entries share one sprite; only their transforms differ.
    std::vector<RenderEntry> layer = {{&sprite, &child, nullptr}, {&sprite, &parent, nullptr}};
    std::vector<const RenderEntry*> order;
    SortLayer(layer, order);
    for (const RenderEntry& entry : layer) {
        // Exact equality requires the sort to store the transform's own results, not a
        // recomputation.
        EXPECT_EQ(entry.model, entry.transform->GetWorldMatrix());
        EXPECT_EQ(entry.depth, entry.transform->GetWorldPosition().z);
    }
}

// With the graphics system started, names resolve, and unknown names fall back with a message.
TEST_F(GraphicsTest, SpriteNamesResolveOrFallBack)
{
    Start();
    struct Case {
        const char* key;
        const char* value;
        const char* message;
        // Member pointer selecting which sprite field each case checks.
        std::string SpriteComponent::*name;
        const char* fallback;
    };
    const Case cases[] = {
        {"Texture Name", "nothing", "[SpriteComponent] No Texture found for name : nothing\n",
         &SpriteComponent::mTextureName, "editor_no_texture"},
        {"Mesh Type", "Sphere", "[SpriteComponent] No Mesh found for name : Sphere\n",
         &SpriteComponent::mMeshName, "Default Rect"},
        {"mShaderName", "Glow", "[SpriteComponent] No Shader Program found for name : Glow\n",
         &SpriteComponent::mShaderName, "Default"},
    };
    for (const Case& c : cases) {
        // A valid base record, with one key then overwritten by an unknown name.
        json data = {{"Enabled", true}, {"Texture Name", "SplashScreen"}, {"isAnimated", false}};
        data[c.key] = c.value;
        SpriteComponent sprite;
        ::testing::internal::CaptureStdout();
        sprite.Deserialize(data);
        // Exactly one message, with nothing else printed.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(sprite.*c.name, c.fallback);
        json components;
        sprite.Serialize(components);
        // The fallback name, not the unknown one, is what gets saved.
        EXPECT_EQ(components["Sprite"][c.key], c.fallback) << "saved back with the fallback";
        EXPECT_NE(sprite.mTexture, nullptr);
        EXPECT_NE(sprite.mMesh, nullptr);
        EXPECT_NE(sprite.mShader, nullptr);
    }
    // A default-constructed sprite already points at the fallback texture, the default quad and
    // the "Default" program.
    SpriteComponent sprite;
    EXPECT_EQ(sprite.mTexture, graphics->mTextureManager.Find("editor_no_texture"));
    EXPECT_EQ(sprite.mMesh, graphics->mDefaultQuad);
    EXPECT_EQ(sprite.mShader, graphics->mShaderManager.Find("Default"));
}

} // namespace
} // namespace Vessin
