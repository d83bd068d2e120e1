#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Vessin {

// The whole screen as the X server shows it, 1280 x 720 unless the display was made larger.
class Screenshot {
public:
    // Empty when the screen could not be read.
    static Screenshot Take();
    static Screenshot Take(int width, int height);

    bool Empty() const { return mRgb.empty(); }
    // Red, green and blue of the pixel.
    std::array<int, 3> Pixel(int x, int y) const;
    // True when the rectangle holds the same pixels in both shots.
    bool SameArea(const Screenshot& other, int x, int y, int width, int height) const;
    // True when the other shot's rectangle shows in this one at the same height, moved sideways by
    // at most the shift (the menu bar's items move with the width of the frame time's digits).
    bool Shows(const Screenshot& other, int x, int y, int width, int height, int shift) const;
    // The number of pixels in the rectangle that match.
    int Count(int x, int y, int width, int height,
              const std::function<bool(const std::array<int, 3>&)>& match) const;

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

private:
    std::vector<unsigned char> mRgb;
    int mWidth = kWidth;
};

// Runs xdotool with the arguments, its output dropped; a failure fails the test.
void Xdotool(const std::string& arguments);
// Asks the program's window to close the way a window manager's close button does (a
// WM_DELETE_WINDOW message); false when no window titled "Vessin" was found.
bool CloseProgramWindow();
// Puts the pointer at the screen position. SDL reads the global pointer from raw motion, which
// only relative moves are sure to send, so the jump ends with a step there and back.
void MovePointerTo(int x, int y);

// Drives the editor's window the way a user does, through xdotool. The engine samples keys and
// buttons once per pass that takes a step, and a pass may take any time on a loaded machine, so
// every key and button is held until the engine has drawn passes with it down, and let go until it
// has drawn passes with it up: what the user does is seen, whatever the speed of the machine.
// The engine draws the menu bar's frame time anew in every such pass, so a changed menu bar tells
// that one more pass has run.
class EditorUser {
public:
    using Check = std::function<bool(const Screenshot&)>;

    // Waits for the window and gives it the focus.
    EditorUser();

    // Waits until the engine has drawn that many more passes; false after the timeout.
    bool WaitForPasses(int passes);
    // Waits until the check holds on the screen; false after the timeout.
    bool WaitFor(const Check& check);
    // The screenshot on which the check first held; empty after the timeout.
    Screenshot ShotWhen(const Check& check);
    // Holds the keys (xdotool's names, "ctrl+o") down for two passes, then up for two.
    void Press(const std::string& keys);
    // Holds the keys down until the check holds, then up for two passes; false when it never did.
    bool PressUntil(const std::string& keys, const Check& check);
    // Puts the pointer there, and holds the left button down for two passes and up for two.
    void Click(int x, int y);
    // Types the text into the field that has the keyboard: characters are queued, never lost.
    void Type(const std::string& text);

    // How long any one wait may take on a loaded machine.
    static constexpr std::chrono::seconds kTimeout{120};
};

} // namespace Vessin
