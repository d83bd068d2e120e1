/*
 * Checks the Lua bindings for vectors, game objects, components, transforms, input, timers and the
 * factory, registered on a bare Lua state with no running engine. The fixture registers every
 * binding in one fixed order in its constructor. Each test runs script text through the LuaTest
 * helpers and then inspects engine objects it built itself and handed to Lua by pointer. A passing
 * test therefore shows that the script changed the engine's own object.
 */
#include "tests/scripting/luatestsupport.h"

#include "engine/input/inputsystem.h"
#include "engine/timer.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"
#include "scripting/bindings/inputbindings.h"
#include "scripting/bindings/mathbindings.h"
#include "scripting/bindings/objectbindings.h"
#include "scripting/bindings/timerbindings.h"

#include <string>

namespace Vessin::Lua::Testing {
namespace {

// The world's bindings in their registration order, without an engine behind them.
class WorldBindingsTest : public LuaTest {
protected:
    WorldBindingsTest()
    {
        // Every registration function takes the same Lua wrapper, so they are called in a loop
        // over a braced list of function pointers.
        for (auto registration :
             {&RegisterLuaVectors, &RegisterLuaVector3, &RegisterLuaVector4, &RegisterLuaQuaternion,
              &RegisterLuaGameObject, &RegisterLuaComponent, &RegisterLuaComponentTypes,
              &RegisterLuaTransform, &RegisterLuaInputEnums, &RegisterLuaSceneManager,
              &RegisterLuaTimers, &RegisterLuaGamepad, &RegisterLuaInputSystem,
              &RegisterLuaFactory})
            registration(lua);
    }
};

TEST_F(WorldBindingsTest, UsertypesAreClassTablesWithTheirConstructorsOnly)
{
    // constructible marks the types whose class table should expose new; scripts cannot build
    // Component, Gamepad or InputSystem that way.
    struct Case {
        const char* name;
        bool constructible;
    };
    const Case cases[] = {
        {"Vector2", true},
        {"Vector2D", true},
        {"Vector3", true},
        {"Vector4", true},
        {"Quaternion", true},
        {"GameObject", true},
        {"Component", false},
        {"Transform", true},
        {"Timer", true},
        {"Lerp_Timer", true},
        {"Lerp_Timer_Vector2D", true},
        {"Gamepad", false},
        {"InputSystem", false},
    };
    for (const Case& c : cases) {
        // Type evaluates the text as a Lua expression and yields its type name; the streamed name
        // labels the failing case.
        EXPECT_EQ(Type(c.name), "table") << c.name;
        EXPECT_EQ(Type(std::string(c.name) + ".new"), c.constructible ? "function" : "nil")
            << c.name;
    }
    // The instance globals replace the class tables of their names; without an engine there is
    // nothing for them to point at.
    for (const char* instance : {"Input", "Factory", "SceneManager"})
        EXPECT_EQ(Type(std::string("rawget(_G, '") + instance + "')"), "nil") << instance;
    // Every enumeration table is empty itself; its names live in its metatable.
    Ok("function CountNames(t) local n = 0 for _ in pairs(getmetatable(t).__index) do n = n + 1 "
       "end return n end");
    // Expected name counts per table: adding or removing an enumerator in a binding changes these
    // numbers.
    const std::pair<const char*, int> tables[] = {
        {"COMPONENT_TYPES", 8}, {"INPUT_KEY", 59}, {"GAMEPAD", 14}};
    for (const auto& [table, names] : tables) {
        // next returning nil shows the table holds no keys of its own, so the names are reached
        // only through __index.
        EXPECT_EQ(Type(std::string("next(") + table + ")"), "nil") << table;
        EXPECT_EQ(Number(std::string("CountNames(") + table + ")"), names) << table;
    }
}

TEST_F(WorldBindingsTest, InputSystemAndPadsAreTheEngineObjectsThemselves)
{
    // Only its key and gamepad state are touched here, so it is built with nullptr.
    InputSystem input(nullptr);
    lua.SetInstance("Input", &input);
    // The test expects KeyHeld to report 0x80 on key A as held and the untouched B as not held.
    input.mKeys['A'] = 0x80;
    EXPECT_TRUE(Bool("Input:KeyHeld(INPUT_KEY.KEY_A)"));
    EXPECT_FALSE(Bool("Input:KeyHeld(INPUT_KEY.KEY_B)"));
    Ok("Input.MouseDX = 9");
    EXPECT_EQ(input.MouseDX, 9);
    Ok("pad = Input:GetGamepad(2)");
    lua_getglobal(L(), "pad");
    // As gives the pointer behind the userdata on top of the stack; matching the array element
    // shows GetGamepad hands out the engine's own pad. The pop restores the stack.
    EXPECT_EQ(As<Gamepad>(L(), -1), &input.mGamepads[2]);
    lua_pop(L(), 1);
    input.mGamepads[2].mButtons[static_cast<int>(EGAMEPAD_BUTTON::START)].held = true;
    EXPECT_TRUE(Bool("pad:isButtonHeld(GAMEPAD.START)"));
    // The test expects nil, not an error, for pad index 4.
    EXPECT_EQ(Type("Input:GetGamepad(4)"), "nil");
}

TEST_F(WorldBindingsTest, ObjectsAndTransformsAreChangedInPlace)
{
    Scene scene("");
    GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
    TransformComponent& transform = *object.AddComponent<TransformComponent>();
    lua.Set("object", &object);
    Ok("object.name = 'Renamed'");
    Ok("object:AddComponent(COMPONENT_TYPES.SPRITE)");
    // The checks below expect this nested write to land in transform.position, so each step of the
    // chain must lead to the engine's own data.
    Ok("object.transform.localPosition.x = 4");
    Ok("object.transform.localScale = Vector3.new(2, 2, 2)");
    EXPECT_EQ(object.mName, "Renamed");
    EXPECT_TRUE(object.mComponentMask.test(SPRITE));
    EXPECT_EQ(transform.position.x, 4.0f);
    EXPECT_EQ(transform.scale, glm::vec3(2.0f));
    // A transform a script made belongs to no object: it is never stored as a parent, so the
    // collector can free it while the engine's transform goes on.
    Ok("object.transform.parent = Transform.new() collectgarbage() collectgarbage()");
    // After two collections the engine transform still has no parent pointer and the object keeps
    // -1, its index for no parent.
    EXPECT_EQ(transform.parent, nullptr);
    EXPECT_EQ(object.mParent, -1);
}

TEST_F(WorldBindingsTest, TimersFromTheEngineAreAdvancedInPlace)
{
    // Only running and currTime are checked, after a quarter-second update of a timer built with
    // 1.0.
    Timer timer(1.0f);
    lua.Set("timer", &timer);
    Ok("timer:Start() timer:Update(0.25)");
    EXPECT_TRUE(timer.running);
    EXPECT_FLOAT_EQ(timer.currTime, 0.25f);
}

} // namespace
} // namespace Vessin::Lua::Testing
