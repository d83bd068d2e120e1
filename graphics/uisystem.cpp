/*
 * Runs the UI step over the live scene. It advances each active text's reveal, then builds a mouse
 * sample from the engine's input and window, and hit-tests every active UI object's transform
 * against it on the letterboxed canvas. Finally it calls the first script's mouse hooks from the
 * flags just stored. The sweeps share state only through the UIComponent flags, so the hooks of
 * one Update see that same Update's hit test.
 */
#include "graphics/uisystem.h"

#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/input/inputsystem.h"
#include "graphics/letterbox.h"
#include "graphics/uicomponent.h"
#include "graphics/uitextcomponent.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"

namespace Vessin {

namespace {

// Virtual key 1 is the left mouse button.
constexpr int kLeftButton = 1;
// The UI layout that the UI pass stretches over the picture.
constexpr float kCanvasWidth = 1280.0f;
constexpr float kCanvasHeight = 720.0f;

// Calls visit(object) for every active object of the scene with all the given component bits.
template <class Visit> void ForEachActive(Scene& scene, unsigned long bits, Visit visit)
{
    ObjectHolder& objects = scene.GetObjectHolder();
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        GameObject* object = objects.Get(static_cast<int32_t>(id));
        // An object counts only when every requested bit is set in its mask; bits outside the
        // request are ignored.
        if (object && object->mActive && (object->mComponentMask.to_ulong() & bits) == bits)
            visit(*object);
    }
}

IBehavior* FirstScript(const GameObject& object)
{
    for (IBehavior* behavior : object.mBehaviors)
        if (behavior->GetType() == SCRIPT)
            return behavior;
    return nullptr;
}

} // namespace

void UISystem::Init() {}

void UISystem::Update(float dt)
{
    // Without an engine or a factory there is no live scene, so the whole step is skipped.
    if (!gEngine || !gEngine->mFactory)
        return;
    Scene& live = gEngine->mFactory->GetLiveScene();
    // The order matters: CallMouseHooks reads the flags that UpdateMouseStates writes just before
    // it, so hooks never act on the previous step's hit test.
    RevealTexts(live, dt);
    UpdateMouseStates();
    CallMouseHooks(live);
}

void UISystem::UpdateMouseStates()
{
    // If any system is missing, the hit test is skipped and every UI flag keeps its previous
    // step's value, so hooks may fire again from those flags.
    if (!gEngine || !gEngine->mFactory || !gEngine->mInputSystem || !gEngine->mApplicationSystem)
        return;
    const InputSystem& input = *gEngine->mInputSystem;
    MouseSample mouse;
    mouse.x = input.mMouseX;
    mouse.y = input.mMouseY;
    mouse.pressed = input.KeyTriggered(kLeftButton);
    mouse.held = input.KeyHeld(kLeftButton);
    mouse.released = input.KeyReleased(kLeftButton);
    mouse.width = gEngine->mApplicationSystem->width;
    mouse.height = gEngine->mApplicationSystem->height;
    UpdateMouseStates(gEngine->mFactory->GetLiveScene(), mouse);
}

void UISystem::RevealTexts(Scene& scene, float dt)
{
    ForEachActive(scene, (1ul << TRANSFORM) | (1ul << UI_TEXT), [dt](GameObject& object) {
        if (UITextComponent* text = object.GetComponentText())
            text->Update(dt);
    });
}

bool UISystem::IsHovered(const MouseSample& mouse, float px, float py, float sx, float sy)
{
    // A box with no area means no picture is shown, so nothing can be hovered.
    const Letterbox box = Letterbox::Of(mouse.width, mouse.height);
    if (box.width <= 0 || box.height <= 0)
        return false;
    // Multiplied before divided, so that a window of the canvas's size maps pixels exactly.
    const float x = static_cast<float>(mouse.x - box.x) * kCanvasWidth / box.width -
                    kCanvasWidth / 2.0f;
    // Client y runs downwards and canvas y upwards, so the cursor is flipped first and box.y is
    // subtracted afterwards as an offset from the bottom. For a box at (0, 0) of 1280 x 720, the
    // cursor (640, 360) gives x = 640 * 1280 / 1280 - 640 = 0 and y = (720 - 360) * 720 / 720 -
    // 360 = 0, the canvas centre.
    const float y = static_cast<float>(mouse.height - mouse.y - box.y) * kCanvasHeight /
                        box.height -
                    kCanvasHeight / 2.0f;
    // The comparisons are strict, so a rectangle of zero size never hovers. For example, centre
    // (0, 0) and size (100, 50) hover only for -50 < x < 50 and -25 < y < 25.
    return px - sx / 2.0f < x && x < px + sx / 2.0f && py - sy / 2.0f < y && y < py + sy / 2.0f;
}

void UISystem::UpdateMouseStates(Scene& scene, const MouseSample& mouse)
{
    ForEachActive(scene, 1ul << UI, [&](GameObject& object) {
        UIComponent* ui = object.GetComponent<UIComponent>();
        if (!ui)
            return;
        // The last hover is saved before it is recomputed; without this, entered and exited could
        // never be true.
        ui->mbPrevHover = ui->mbHover;
        const TransformComponent* transform = object.GetComponentTransform();
        ui->mbHover = transform && IsHovered(mouse, transform->position.x, transform->position.y,
                                             transform->scale.x, transform->scale.y);
        ui->mbOver = ui->mbHover;
        ui->mbEntered = ui->mbHover && !ui->mbPrevHover;
        ui->mbExited = ui->mbPrevHover && !ui->mbHover;
        // Every UI object gets the button state whether hovered or not; the hooks combine it with
        // mbOver.
        ui->mbPressed = mouse.pressed;
        ui->mbHeld = mouse.held;
        ui->mbReleased = mouse.released;
    });
}

void UISystem::CallMouseHooks(Scene& scene)
{
    ForEachActive(scene, (1ul << SCRIPT) | (1ul << UI), [](GameObject& object) {
        const UIComponent* ui = object.GetComponent<UIComponent>();
        // Only the first SCRIPT behavior gets the hooks; any further script on the object gets
        // none.
        IBehavior* script = FirstScript(object);
        if (!ui || !script)
            return;
        // The hooks may change the flags' object; the step's answer is read once.
        const UIComponent flags = *ui;
        // For one object in one step, the calls run in a fixed order: enter, over, exit, then
        // down, drag and up, which fire only while the cursor is over the object.
        if (flags.mbEntered)
            script->OnMouseEnter();
        if (flags.mbOver)
            script->OnMouseOver();
        if (flags.mbExited)
            script->OnMouseExit();
        if (flags.mbOver && flags.mbPressed)
            script->OnMouseDown();
        if (flags.mbOver && flags.mbHeld)
            script->OnMouseDrag();
        if (flags.mbOver && flags.mbReleased)
            script->OnMouseUp();
    });
}

} // namespace Vessin
