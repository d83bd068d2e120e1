/*
 * Drives the editor under test as a user would, with xdotool commands, and reads the X server's
 * screen over one Xlib connection kept open. EditorUser counts the editor's passes by shooting the
 * menu bar, where the frame time is drawn, and adding one each time it differs from the last shot.
 * Each input calls Changed, and the next Settle waits until two more passes are counted, so the
 * GUI sees each input in a frame after the one before it. Screenshot keeps RGB bytes row by row
 * and compares or counts them pixel by pixel. The program's window is found by its title to close
 * it, and QuitBy maps to a signal or that close.
 */
#include "blackbox/editoruser.h"

#include "blackbox/blackboxrun.h"
#include "support/windowclose.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

// Last: its macros (Bool, Status, None, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Vessin {

namespace {

using Clock = std::chrono::steady_clock;

// The menu bar's rows, where the frame time is drawn.
constexpr int kMenuBarHeight = 18;
// Pause between shots while waiting; each shot costs one XGetImage request.
constexpr std::chrono::milliseconds kPoll{20};

} // namespace

bool HasXdotool()
{
    // command -v exits 0 only when xdotool is on the PATH; its output is thrown away.
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

void Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    // A nonzero exit status fails the test without stopping it, so the caller carries on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

namespace {

// The first window below root titled name, depth first; 0 when none.
Window FindWindowNamed(Display* display, Window root, const char* name)
{
    char* title = nullptr;
    // XFetchName sets title only when the window has a name; the title is freed before any return.
    if (XFetchName(display, root, &title) && title) {
        const bool found = std::string(title) == name;
        XFree(title);
        if (found)
            return root;
    }
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // XQueryTree overwrites root with the tree's root window, which is not read afterwards; the
    // loop stops at the first child subtree that holds a match.
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindWindowNamed(display, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

bool CloseProgramWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Only the window id leaves this connection; it is 0 when no window is titled Vessin, and then
    // nothing is sent.
    const Window window = FindWindowNamed(display, DefaultRootWindow(display), "Vessin");
    XCloseDisplay(display);
    return window != 0 && SendWindowClose(window);
}

void SendQuit(BlackBoxRun& run, QuitBy quit)
{
    switch (quit) {
    case QuitBy::Term:
        run.Signal(SIGTERM);
        break;
    case QuitBy::Interrupt:
        run.Signal(SIGINT);
        break;
    case QuitBy::WindowClose:
        // The assertion returns from SendQuit only, so callers must check for a fatal failure
        // themselves.
        ASSERT_TRUE(CloseProgramWindow()) << "no window titled Vessin";
        break;
    }
}

void MovePointerTo(int x, int y)
{
    // The one-pixel move right and back ends at x, y but still moves the pointer, even when it
    // already sat there.
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
            " mousemove_relative -- 1 0 mousemove_relative -- -1 0");
}

// A connection to the X server of DISPLAY, kept open so that a shot costs the machine one request:
// the tests take a shot for every pass they count, and on a loaded machine each round trip to the
// server, and each program started, waits for the scheduler longer than a pass takes.
class ScreenReader {
public:
    ScreenReader() : mDisplay(XOpenDisplay(nullptr)) {}
    ~ScreenReader()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The top rows of the screen's left columns; empty when they cannot be read.
    Screenshot Read(int width, int rows) const
    {
        Screenshot shot;
        shot.mWidth = width;
        XImage* image = mDisplay ? XGetImage(mDisplay, DefaultRootWindow(mDisplay), 0, 0, width,
                                             rows, AllPlanes, ZPixmap)
                                 : nullptr;
        if (!image)
            return shot;
        // The 24-bit screen of the tests' X servers: blue, green, red and a spare byte per pixel.
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
            image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
            image->blue_mask == 0xff) {
            // For example, 1280 columns by 18 rows give 69120 bytes, reordered from blue, green,
            // red, spare to red, green, blue. Any other format leaves mRgb empty, so the shot
            // reads as Empty.
            shot.mRgb.resize(static_cast<std::size_t>(width) * rows * 3);
            unsigned char* out = shot.mRgb.data();
            for (int y = 0; y < rows; ++y) {
                // Rows lie bytes_per_line apart, which can be more than four times the width when
                // the server pads them.
                const auto* in = reinterpret_cast<const unsigned char*>(image->data) +
                                 static_cast<std::size_t>(y) * image->bytes_per_line;
                for (int x = 0; x < width; ++x, in += 4) {
                    *out++ = in[2];
                    *out++ = in[1];
                    *out++ = in[0];
                }
            }
        }
        XDestroyImage(image);
        return shot;
    }

private:
    Display* mDisplay;
};

Screenshot Screenshot::Take()
{
    return Take(kWidth, kHeight);
}

Screenshot Screenshot::Take(int width, int height)
{
    return ScreenReader().Read(width, height);
}

Screenshot Screenshot::Top(int rows) const
{
    Screenshot top;
    top.mWidth = mWidth;
    // rows must not exceed this shot's height; the first rows times width times 3 bytes are
    // copied.
    top.mRgb.assign(mRgb.begin(), mRgb.begin() + static_cast<std::ptrdiff_t>(mWidth) * rows * 3);
    return top;
}

std::array<int, 3> Screenshot::Pixel(int x, int y) const
{
    // Nothing checks the bounds: x and y must lie inside the shot.
    const unsigned char* p = &mRgb[(static_cast<std::size_t>(y) * mWidth + x) * 3];
    return {p[0], p[1], p[2]};
}

bool Screenshot::SameArea(const Screenshot& other, int x, int y, int width, int height) const
{
    return Shows(other, x, y, width, height, 0);
}

bool Screenshot::Shows(const Screenshot& other, int x, int y, int width, int height,
                       int shift) const
{
    // With shift 80, offsets from -80 to 80 are tried, and the first at which the whole area
    // matches other's pixels at their own place wins. Offsets that push the area past either edge
    // are skipped.
    for (int dx = -shift; dx <= shift; ++dx) {
        if (x + dx < 0 || x + dx + width > mWidth)
            continue;
        bool same = true;
        for (int row = y; same && row < y + height; ++row)
            for (int column = x; same && column < x + width; ++column)
                same = Pixel(column + dx, row) == other.Pixel(column, row);
        if (same)
            return true;
    }
    return false;
}

int Screenshot::Count(int x, int y, int width, int height,
                      const std::function<bool(const std::array<int, 3>&)>& match) const
{
    int matching = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (match(Pixel(column, row)))
                ++matching;
    return matching;
}

EditorUser::EditorUser() : mScreen(std::make_unique<ScreenReader>())
{
    Xdotool("search --sync --onlyvisible --name Vessin windowfocus --sync");
    MovePointerTo(640, 360);
    Changed();
}

EditorUser::~EditorUser() = default;

Screenshot EditorUser::Shoot(int rows)
{
    Screenshot shot = mScreen->Read(Screenshot::kWidth, rows);
    // An empty shot, or one whose menu bar matches the last, is no new pass. After mLast is
    // cleared, the next shot only becomes the reference.
    if (shot.Empty() ||
        (!mLast.Empty() && shot.SameArea(mLast, 0, 0, Screenshot::kWidth, kMenuBarHeight)))
        return shot;
    if (!mLast.Empty())
        ++mPasses;
    mLast = shot.Top(kMenuBarHeight);
    return shot;
}

bool EditorUser::WaitUntilPass(int pass)
{
    const auto end = Clock::now() + kTimeout;
    while (mPasses < pass && Clock::now() < end) {
        std::this_thread::sleep_for(kPoll);
        Shoot(kMenuBarHeight);
    }
    // A timeout is reported as a failure, but the caller still gets false and decides what
    // follows.
    EXPECT_GE(mPasses, pass) << "the engine drew no pass for " << kTimeout.count() << " s";
    return mPasses >= pass;
}

void EditorUser::Changed()
{
    // The first change after a fresh shot may be a pass that began before; the second began after.
    mLast = Screenshot();
    // For example, with mPasses at 5, Settle waits for pass 7.
    mSeenAt = mPasses + 2;
}

void EditorUser::Settle()
{
    WaitUntilPass(mSeenAt);
}

bool EditorUser::WaitForPasses(int passes)
{
    // The cleared reference means that only passes drawn after this call are counted.
    mLast = Screenshot();
    return WaitUntilPass(mPasses + passes);
}

Screenshot EditorUser::ShotWhen(const Check& check)
{
    Screenshot shot;
    const bool shown = PollUntil(
        [&] {
            // Full-height shots count passes too, since Shoot compares only their menu bar rows.
            shot = Shoot(Screenshot::kHeight);
            return !shot.Empty() && check(shot);
        },
        kTimeout, kPoll);
    // On timeout the empty shot tells WaitFor that the check never held.
    return shown ? shot : Screenshot();
}

bool EditorUser::WaitFor(const Check& check)
{
    return !ShotWhen(check).Empty();
}

void EditorUser::Press(const std::string& keys)
{
    // Down and up are each sent after their own settled passes, so the GUI sees both the press and
    // the release.
    Settle();
    Xdotool("keydown " + keys);
    Changed();
    Settle();
    Xdotool("keyup " + keys);
    Changed();
}

bool EditorUser::PressUntil(const std::string& keys, const Check& check)
{
    Settle();
    Xdotool("keydown " + keys);
    Changed();
    // The key stays held until check holds or the wait times out, and is released either way.
    const bool answered = WaitFor(check);
    Xdotool("keyup " + keys);
    Changed();
    return answered;
}

void EditorUser::Click(int x, int y)
{
    Settle();
    MovePointerTo(x, y);
    Changed();
    Settle();
    Xdotool("mousedown 1");
    Changed();
    Settle();
    Xdotool("mouseup 1");
    Changed();
}

void EditorUser::Type(const std::string& text)
{
    Settle();
    // Type does not call Changed, so the next Settle counts from the input before typing.
    Xdotool("type --delay 60 '" + text + "'");
}

} // namespace Vessin
