#pragma once
#include "blackbox/blackboxrun.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class ScreenReader;

// The whole screen as the X server shows it, 1280 x 720 unless the display was made larger, or
// its top rows.
class Screenshot {
public:
    // The whole screen; empty when it could not be read.
    static Screenshot Take();
    static Screenshot Take(int width, int height);
    // A copy of the top rows.
    Screenshot Top(int rows) const;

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
    friend class ScreenReader;

    std::vector<unsigned char> mRgb;
    int mWidth = kWidth;
};

// True when xdotool, through which the tests type and click, is installed.
bool HasXdotool();
// Runs xdotool with the arguments, its output dropped; a failure fails the test.
void Xdotool(const std::string& arguments);
// Asks the program's window to close the way a window manager's close button does (a
// WM_DELETE_WINDOW message); false when no window titled "Vessin" was found.
bool CloseProgramWindow();
// How a quit reaches the program.
enum class QuitBy { Term, Interrupt, WindowClose };
// Sends it: a signal, or a window close (a test's PrivateDisplay); a close that finds no window
// fails the test.
void SendQuit(BlackBoxRun& run, QuitBy quit);
// Puts the pointer at the screen position. SDL reads the global pointer from raw motion, which
// only relative moves are sure to send, so the jump ends with a step there and back.
void MovePointerTo(int x, int y);

// Drives the editor's window the way a user does, through xdotool. The engine samples keys and
// buttons once per pass that takes a step, and a pass may take any time on a loaded machine, so
// whatever the user holds down or lets go, moves or types waits until the engine has run a whole
// pass with what came before: what the user does is seen, whatever the speed of the machine. The
// passes the tests' own waits see count towards that, so a change costs no wait of its own when
// the test has waited for something on the screen since. The engine draws the menu bar's frame
// time anew in every such pass, so a changed menu bar tells that one more pass has run.
class EditorUser {
public:
    using Check = std::function<bool(const Screenshot&)>;

    // Waits for the window and gives it the focus.
    EditorUser();
    ~EditorUser();
    EditorUser(const EditorUser&) = delete;
    EditorUser& operator=(const EditorUser&) = delete;

    // Waits until the engine has drawn that many more passes; false after the timeout.
    bool WaitForPasses(int passes);
    // Waits until the check holds on the screen; false after the timeout.
    bool WaitFor(const Check& check);
    // The screenshot on which the check first held; empty after the timeout.
    Screenshot ShotWhen(const Check& check);
    // Holds the keys (xdotool's names, "ctrl+o") down for a whole pass, then lets them go.
    void Press(const std::string& keys);
    // Holds the keys down until the check holds, then lets them go; false when it never did.
    bool PressUntil(const std::string& keys, const Check& check);
    // Puts the pointer there, then holds the left button down for a whole pass and lets it go.
    void Click(int x, int y);
    // Types the text into the field that has the keyboard: characters are queued, never lost.
    void Type(const std::string& text);

    // How long any one wait may take.
    static constexpr std::chrono::seconds kTimeout = kDeadline;

private:
    // A shot of the screen's top rows (the menu bar at least); a menu bar that changed since the
    // last shot counts one more pass.
    Screenshot Shoot(int rows);
    // Shoots until the count of passes reaches the number; false after the timeout.
    bool WaitUntilPass(int pass);
    // After the user changed what the engine reads: it has seen the change once two more passes
    // have been counted.
    void Changed();
    // Waits until the engine has seen the last change.
    void Settle();

    // The screen of the user's display, read while the user lives.
    std::unique_ptr<ScreenReader> mScreen;
    // The menu bar of the last shot that counted, to compare the next one with; empty after a
    // change.
    Screenshot mLast;
    // The passes counted so far, and the count at which the last change has been seen.
    int mPasses = 0;
    int mSeenAt = 0;
};

} // namespace Vessin
