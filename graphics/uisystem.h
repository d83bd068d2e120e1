#pragma once
#include "engine/isystem.h"

namespace Vessin {

class Scene;

// Once per fixed step: advances the UI texts' reveal, tests the mouse against the UI objects and
// calls their scripts' mouse hooks.
class UISystem : public ISystem {
public:
    // One sample of the mouse and the window: the cursor in client pixels (y downwards), the left
    // button's press, hold and release as the input system reports them in this step, and the
    // client size the picture is drawn for.
    struct MouseSample {
        int x = 0;
        int y = 0;
        bool pressed = false;
        bool held = false;
        bool released = false;
        int width = 0;
        int height = 0;
    };

    void Init() override;
    // Three sweeps over the live scene in slot order: the reveal, the mouse states, the hooks.
    void Update(float dt) override;
    // The hit test of the live scene's UI objects against the engine's mouse and window.
    void UpdateMouseStates();

    static void RevealTexts(Scene& scene, float dt);
    // Every active UI object's flags from the sample. The rectangle is the transform's position
    // and scale on the UI canvas, where the UI pass draws the sprite; its edges do not hover. An
    // object without a transform is not hovered.
    static void UpdateMouseStates(Scene& scene, const MouseSample& mouse);
    // The first script of each active object with a script and a UI component gets its bound
    // mouse hooks: enter, over, exit, down, drag, up.
    static void CallMouseHooks(Scene& scene);
    // True when the cursor lies strictly inside the rectangle of centre (px, py), size (sx, sy),
    // on the 1280 x 720 canvas (origin at its centre, y upwards) that is stretched over the
    // picture where the present letterboxes it into the window.
    static bool IsHovered(const MouseSample& mouse, float px, float py, float sx, float sy);
};

} // namespace Vessin
