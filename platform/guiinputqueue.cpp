/*
 * Input is appended by the Push methods and released by TakeFrame, which pops from the front while
 * Fits accepts each input given what the frame already took, and Take applies it to the switch
 * table and the pointer. Only Take changes those states, so they hold just the input already
 * handed to the GUI.
 */
#include "platform/guiinputqueue.h"

namespace Vessin {

void GuiInputQueue::PushKey(int key, bool down, uint32_t time)
{
    if (key < 0 || key >= kKeyCount)
        return;
    mEvents.push_back({Input::Kind::Switch, key, down, false, 0.0f, 0.0f, {}, time});
}

void GuiInputQueue::PushButton(int button, bool down, float x, float y, uint32_t time)
{
    if (button < 0 || button >= kButtonCount)
        return;
    // Buttons follow the keys in one switch table, so button 1 becomes code 513, and they carry
    // the pointer position.
    mEvents.push_back({Input::Kind::Switch, kKeyCount + button, down, true, x, y, {}, time});
}

void GuiInputQueue::PushMove(float x, float y, uint32_t time)
{
    mEvents.push_back({Input::Kind::Move, 0, false, true, x, y, {}, time});
}

void GuiInputQueue::PushText(const std::string& text, uint32_t time)
{
    mEvents.push_back({Input::Kind::Text, 0, false, false, 0.0f, 0.0f, text, time});
}

bool GuiInputQueue::KeyDown(int key) const
{
    return key >= 0 && key < kKeyCount && mDown[key];
}

bool GuiInputQueue::ButtonDown(int button) const
{
    return button >= 0 && button < kButtonCount && mDown[kKeyCount + button];
}

GuiInputQueue::Frame GuiInputQueue::TakeFrame()
{
    Frame frame;
    Taken taken;
    // Stops at the first input that does not fit, so nothing that came later overtakes it.
    while (!mEvents.empty() && Fits(mEvents.front(), taken)) {
        Take(mEvents.front(), taken, frame);
        mEvents.pop_front();
    }
    frame.behind = !mEvents.empty();
    return frame;
}

bool GuiInputQueue::MovesPointer(const Input& input) const
{
    // Input placed where the pointer already stands is not a move, so a click there can still
    // follow a key change.
    return input.placed && (input.x != mPointerX || input.y != mPointerY);
}

bool GuiInputQueue::Fits(const Input& input, const Taken& taken) const
{
    if (MovesPointer(input) && (taken.anyKey || taken.anyButton || taken.typed))
        return false;
    switch (input.kind) {
    case Input::Kind::Switch:
        // Past the pointer check, repeating the current state fits. A real change needs its switch
        // unchanged this frame and, for a key, no button change. Key 4 down then up: the down
        // changes it, so the up waits for the next frame.
        return mDown[input.code] == input.down ||
               (!taken.changed[input.code] && !(IsKey(input.code) && taken.anyButton));
    case Input::Kind::Move:
        return true;
    case Input::Kind::Text:
        return !taken.anyKey && !taken.anyButton && !taken.moved;
    }
    return true;
}

void GuiInputQueue::Take(const Input& input, Taken& taken, Frame& frame)
{
    frame.time = input.time;
    if (input.placed) {
        taken.moved = taken.moved || MovesPointer(input);
        mPointerX = input.x;
        mPointerY = input.y;
        frame.pointer = true;
    }
    if (input.kind == Input::Kind::Text) {
        frame.text += input.text;
        taken.typed = true;
    }
    // A repeat of the current state still sets the frame's time and the pointer but marks nothing.
    if (input.kind == Input::Kind::Switch && mDown[input.code] != input.down) {
        mDown[input.code] = input.down;
        taken.changed[input.code] = true;
        (IsKey(input.code) ? taken.anyKey : taken.anyButton) = true;
    }
}

} // namespace Vessin
