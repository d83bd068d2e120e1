/*
 * Registers the input names scripts use: two read-only number tables for keys and gamepad buttons,
 * the Gamepad and InputSystem usertypes, and a global Input set to the engine's input system.
 * Scripts pass numbers from the tables to the InputSystem and Gamepad query methods. GAMEPAD takes
 * its values from the engine's button enum, while INPUT_KEY writes them out as literal numbers.
 */
#include "scripting/bindings/inputbindings.h"

#include "engine/engine.h"
#include "engine/input/gamepad.h"
#include "engine/input/inputsystem.h"
#include "scripting/lua/luastate.h"

namespace Vessin {

namespace {

// The Windows virtual-key codes of the keys the engine names.
void RegisterLuaInputKeyTable(Lua::LuaState& lua)
{
    // Each value appears once in the list, so no two names stand for the same key, although the
    // entries are not in value order.
    lua.NewEnum(
        "INPUT_KEY",
        {{"MOUSE_LBUTTON", 1},  {"MOUSE_RBUTTON", 2},  {"MOUSE_MBUTTON", 4}, {"KEY_BACKSPACE", 8},
         {"KEY_TAB", 9},        {"KEY_RETURN", 13},    {"KEY_SHIFT", 16},    {"KEY_CONTROL", 17},
         {"KEY_ALT", 18},       {"KEY_ESCAPE", 27},    {"KEY_SPACE", 32},    {"KEY_INSERT", 45},
         {"KEY_DELETE", 46},    {"KEY_A", 65},         {"KEY_B", 66},        {"KEY_C", 67},
         {"KEY_D", 68},         {"KEY_E", 69},         {"KEY_F", 70},        {"KEY_G", 71},
         {"KEY_H", 72},         {"KEY_I", 73},         {"KEY_J", 74},        {"KEY_K", 75},
         {"KEY_L", 76},         {"KEY_M", 77},         {"KEY_N", 78},        {"KEY_O", 79},
         {"KEY_P", 80},         {"KEY_Q", 81},         {"KEY_R", 82},        {"KEY_S", 83},
         {"KEY_T", 84},         {"KEY_U", 85},         {"KEY_V", 86},        {"KEY_W", 87},
         {"KEY_X", 88},         {"KEY_Y", 89},         {"KEY_Z", 90},        {"KEY_LEFT", 37},
         {"KEY_UP", 38},        {"KEY_RIGHT", 39},     {"KEY_DOWN", 40},     {"KEY_NUMPAD0", 96},
         {"KEY_NUMPAD1", 97},   {"KEY_NUMPAD2", 98},   {"KEY_NUMPAD3", 99},  {"KEY_NUMPAD4", 100},
         {"KEY_NUMPAD5", 101},  {"KEY_NUMPAD6", 102},  {"KEY_NUMPAD7", 103}, {"KEY_NUMPAD8", 104},
         {"KEY_NUMPAD9", 105},  {"KEY_MULTIPLY", 106}, {"KEY_ADD", 107},     {"KEY_SEPARATOR", 108},
         {"KEY_SUBTRACT", 109}, {"KEY_DECIMAL", 110},  {"KEY_DIVIDE", 111}});
}

// Converts the enumerator to the number type Lua tables hold, so GAMEPAD values always equal the
// engine enum's values and follow any change to it.
constexpr lua_Number Button(EGAMEPAD_BUTTON button)
{
    return static_cast<lua_Number>(button);
}

} // namespace

void RegisterLuaInputEnums(Lua::LuaState& lua)
{
    RegisterLuaInputKeyTable(lua);
    using B = EGAMEPAD_BUTTON;
    // Fourteen buttons are listed; scripts pass these numbers to the Gamepad button queries bound
    // below.
    lua.NewEnum("GAMEPAD", {{"UP", Button(B::UP)},
                            {"DOWN", Button(B::DOWN)},
                            {"LEFT", Button(B::LEFT)},
                            {"RIGHT", Button(B::RIGHT)},
                            {"START", Button(B::START)},
                            {"BACK", Button(B::BACK)},
                            {"LSTICK", Button(B::LSTICK)},
                            {"RSTICK", Button(B::RSTICK)},
                            {"LB", Button(B::LB)},
                            {"RB", Button(B::RB)},
                            {"A", Button(B::A)},
                            {"B", Button(B::B)},
                            {"X", Button(B::X)},
                            {"Y", Button(B::Y)}});
}

void RegisterLuaGamepad(Lua::LuaState& lua)
{
    // No constructor is listed, so a script gets a gamepad through InputSystem's GetGamepad.
    lua.NewUsertype<Gamepad>(
        "Gamepad", "isConnected", &Gamepad::isConnected, "isButtonTriggered",
        &Gamepad::isButtonTriggered, "isButtonHeld", &Gamepad::isButtonHeld, "isButtonReleased",
        &Gamepad::isButtonReleased, "GetButtonHeldDuration", &Gamepad::GetButtonHeldDuration,
        "Vibrate", &Gamepad::Vibrate, "GetLeftStick", &Gamepad::GetLeftStick, "GetRightStick",
        &Gamepad::GetRightStick, "GetLeftTrigger", &Gamepad::GetLeftTrigger, "GetRightTrigger",
        &Gamepad::GetRightTrigger);
}

void RegisterLuaInputSystem(Lua::LuaState& lua)
{
    lua.NewUsertype<InputSystem>(
        "InputSystem", "MouseDX", &InputSystem::MouseDX, "MouseDY", &InputSystem::MouseDY,
        "KeyHeld", &InputSystem::KeyHeld, "KeyReleased", &InputSystem::KeyReleased, "KeyTriggered",
        &InputSystem::KeyTriggered, "GetKeyHeldDuration", &InputSystem::GetKeyHeldDuration,
        "GetGamepad", &InputSystem::GetGamepad);
    // gEngine is read once, when this runs: if it is null then, Input is set from a null pointer
    // and stays that way after the engine exists.
    lua.SetInstance("Input", gEngine ? gEngine->mInputSystem : nullptr);
}

} // namespace Vessin
