#include "blackbox/editoruser.h"

#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

// Last: it defines macros (Bool, Status, None) that other headers must not see.
#include <X11/Xlib.h>

namespace Vessin {

namespace {

using Clock = std::chrono::steady_clock;

// The menu bar's rows, where the frame time is drawn.
constexpr int kMenuBarHeight = 18;
constexpr std::chrono::milliseconds kPoll{20};

} // namespace

void Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

namespace {

// The first window below root titled name, depth first; 0 when none.
Window FindWindowNamed(Display* display, Window root, const char* name)
{
    char* title = nullptr;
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
    const Window window = FindWindowNamed(display, DefaultRootWindow(display), "Vessin");
    if (window) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

void MovePointerTo(int x, int y)
{
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Xdotool("mousemove_relative -- 1 0");
    Xdotool("mousemove_relative -- -1 0");
}

Screenshot Screenshot::Take()
{
    return Take(kWidth, kHeight);
}

Screenshot Screenshot::Take(int width, int height)
{
    Screenshot shot;
    shot.mWidth = width;
    FILE* pipe = popen("import -window root -depth 8 rgb:- 2>/dev/null", "r");
    if (!pipe)
        return shot;
    shot.mRgb.resize(static_cast<std::size_t>(width) * height * 3);
    const std::size_t read = std::fread(shot.mRgb.data(), 1, shot.mRgb.size(), pipe);
    if (pclose(pipe) != 0 || read != shot.mRgb.size())
        shot.mRgb.clear();
    return shot;
}

std::array<int, 3> Screenshot::Pixel(int x, int y) const
{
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

EditorUser::EditorUser()
{
    Xdotool("search --sync --onlyvisible --name Vessin windowfocus --sync");
    MovePointerTo(640, 360);
}

bool EditorUser::WaitForPasses(int passes)
{
    const auto end = Clock::now() + kTimeout;
    Screenshot last = Screenshot::Take();
    int seen = 0;
    while (seen < passes && Clock::now() < end) {
        std::this_thread::sleep_for(kPoll);
        Screenshot shot = Screenshot::Take();
        if (shot.Empty())
            continue;
        if (!last.Empty() && shot.SameArea(last, 0, 0, Screenshot::kWidth, kMenuBarHeight))
            continue;
        if (!last.Empty())
            ++seen;
        last = std::move(shot);
    }
    EXPECT_GE(seen, passes) << "the engine drew no pass for " << kTimeout.count() << " s";
    return seen >= passes;
}

Screenshot EditorUser::ShotWhen(const Check& check)
{
    Screenshot shot;
    const bool shown = PollUntil(
        [&] {
            shot = Screenshot::Take();
            return !shot.Empty() && check(shot);
        },
        kTimeout, kPoll);
    return shown ? shot : Screenshot();
}

bool EditorUser::WaitFor(const Check& check)
{
    return !ShotWhen(check).Empty();
}

void EditorUser::Press(const std::string& keys)
{
    Xdotool("keydown " + keys);
    WaitForPasses(2);
    Xdotool("keyup " + keys);
    WaitForPasses(2);
}

bool EditorUser::PressUntil(const std::string& keys, const Check& check)
{
    Xdotool("keydown " + keys);
    const bool answered = WaitFor(check);
    Xdotool("keyup " + keys);
    WaitForPasses(2);
    return answered;
}

void EditorUser::Click(int x, int y)
{
    MovePointerTo(x, y);
    WaitForPasses(2);
    Xdotool("mousedown 1");
    WaitForPasses(2);
    Xdotool("mouseup 1");
    WaitForPasses(2);
}

void EditorUser::Type(const std::string& text)
{
    Xdotool("type --delay 60 '" + text + "'");
}

} // namespace Vessin
