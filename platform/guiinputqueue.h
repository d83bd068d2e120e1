// platform/: the GUI's keys, mouse buttons, pointer and text in the order they came, handed to the
// GUI a frame at a time. Needs nothing; the GUI host feeds it and reads it.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace Vessin {

// The GUI library reads each key and mouse button once per frame, as a state: a key pressed and
// released between two frames would never show, and two clicks within one frame would be one. So
// input waits here, and each frame takes it in order until it meets a change that the frame cannot
// show after what it already took: a second change of one key or button, a key after a button
// changed, the pointer moving after a key or button changed or text was typed, text after a key
// or button changed or the pointer moved. The rest waits for the next frame, so a tap is a press
// then a release, a double-click two clicks, and each click lands where it was made.
class GuiInputQueue {
public:
    // Keys by SDL scancode, as the GUI's key table holds them; buttons as the GUI numbers them.
    static constexpr int kKeyCount = 512;
    static constexpr int kButtonCount = 5;

    // Input as it comes, each with the time it came in milliseconds of one clock. A code outside
    // the tables is dropped.
    void PushKey(int key, bool down, uint32_t time);
    void PushButton(int button, bool down, float x, float y, uint32_t time);
    void PushMove(float x, float y, uint32_t time);
    void PushText(const std::string& text, uint32_t time);
    bool Empty() const { return mEvents.empty(); }

    // What one frame took.
    struct Frame {
        // The text typed, in order.
        std::string text;
        // Pointer or button input was taken: the pointer stands where it left it.
        bool pointer = false;
        // Input still waits for later frames.
        bool behind = false;
        // When the last input taken came; 0 when none was taken.
        uint32_t time = 0;
    };
    // Takes the frame's share of the queue into the states below.
    Frame TakeFrame();

    bool KeyDown(int key) const;
    bool ButtonDown(int button) const;
    // Where the pointer input taken so far left the pointer, in window pixels.
    float PointerX() const { return mPointerX; }
    float PointerY() const { return mPointerY; }

private:
    // Keys and buttons are switches in one table: the keys, then the buttons.
    static constexpr int kSwitchCount = kKeyCount + kButtonCount;
    static bool IsKey(int code) { return code < kKeyCount; }

    struct Input {
        enum class Kind { Switch, Move, Text };
        Kind kind = Kind::Switch;
        int code = 0;
        bool down = false;
        // Buttons and moves carry the pointer's position.
        bool placed = false;
        float x = 0.0f;
        float y = 0.0f;
        std::string text;
        uint32_t time = 0;
    };
    // What the frame being taken has taken so far.
    struct Taken {
        std::array<bool, kSwitchCount> changed{};
        bool anyKey = false;
        bool anyButton = false;
        bool moved = false;
        bool typed = false;
    };
    // Whether the input can join the frame after what it took.
    bool Fits(const Input& input, const Taken& taken) const;
    void Take(const Input& input, Taken& taken, Frame& frame);
    bool MovesPointer(const Input& input) const;

    std::deque<Input> mEvents;
    std::array<bool, kSwitchCount> mDown{};
    float mPointerX = 0.0f;
    float mPointerY = 0.0f;
};

} // namespace Vessin
