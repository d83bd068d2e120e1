/*
 * Implements the platform on SDL2: a hidden, borderless OpenGL window and its GL context, plus a
 * message pump that turns SDL events into WindowEvents. It also keeps a 256-entry virtual-key
 * table, manages up to four game controllers, and turns quit signals and window closes into quit
 * messages. InitVideo has to run first. It installs the quit signal handlers and the watchdog
 * before SDL_Init and tells SDL to install no signal handlers of its own. The window, input and GL
 * methods check mVideoReady, mWindow or mGLContext and do nothing, or return false, without them.
 * Pending signals become SDL_QUIT events through QueueSignalQuit, which both PollEvent and
 * QuitRequested call, and PollEvent records the name of each quit it hands over.
 */
#include "platform/sdlplatform.h"

#include "platform/closewatcher.h"
#include "platform/gamepadmap.h"
#include "platform/guihost.h"
#include "platform/keymap.h"
#include "platform/nativewindow.h"
#include "platform/quitsignals.h"
#include "platform/quitwatchdog.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Vessin {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Leak reports name the library of each allocating frame. The GL driver is unloaded when the
// display closes, before the report at exit, which would leave the driver's own allocations
// nameless and out of reach of the suppressions; so in sanitizer builds it stays loaded.
int KeepDriverLoaded(struct dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    // dlopen with RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE marks
    // it so that it is never unloaded.
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Returning zero lets dl_iterate_phdr go on through every loaded object.
    return 0;
}
#endif

// Sees every message as the window system's queue takes it in, whoever pumps it: each close asks
// once, and one that comes after an earlier quit ends the program at once.
int NoteWindowClose(void*, SDL_Event* event)
{
    // Ask arms the watchdog on the first close; a later close, past kRepeatSeconds, ends the
    // process before this returns.
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE)
        QuitWatchdog::Ask(Platform::kWindowClosed);
    // An event watch does not filter, so the close still enters the queue and PollEvent reports it
    // as a quit.
    return 1;
}

} // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform()
{
    // The close watcher goes first because it was made for mWindow, and the GL context is released
    // before the window it is current on. SDL_Quit comes last, and only when SDL_Init succeeded.
    mCloseWatcher.reset();
    DestroyGLContext();
    for (SDL_GameController*& pad : mPads) {
        if (pad)
            SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    if (mVideoReady) {
        SDL_DelEventWatch(NoteWindowClose, nullptr);
        SDL_Quit();
    }
}

bool SdlPlatform::InitVideo()
{
    // GetScreenSize and CreateMainWindow both call this; after the first success it returns at
    // once, and after a failure the next call tries SDL_Init again.
    if (mVideoReady)
        return true;
    // The engine's own handlers turn SIGINT and SIGTERM into quit messages (QueueSignalQuit).
    QuitSignals::Install();
    QuitWatchdog::Install();
    // The hint has to be set before SDL_Init so that SDL leaves SIGINT and SIGTERM to the handlers
    // just installed.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CloseWatcher::PrepareThreads();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "[Platform] SDL video could not start: " << SDL_GetError() << std::endl;
        return false;
    }
    mVideoReady = true;
    // The watch is added only after SDL_Init succeeds, which matches the destructor removing it
    // under mVideoReady.
    SDL_AddEventWatch(NoteWindowClose, nullptr);
    // Pads are optional: the engine runs without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        mGamepadsReady = true;
    else
        std::cerr << "[Platform] SDL game controllers could not start: " << SDL_GetError()
                  << std::endl;
    return true;
}

void SdlPlatform::OpenController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    // A device that is already open in a slot, matched by its joystick instance id, is not opened
    // a second time.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : mPads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id)
            return;
    }
    // When all four slots are taken the device is ignored, and a failed open leaves the slot null
    // for the next device.
    for (SDL_GameController*& pad : mPads) {
        if (!pad) {
            pad = SDL_GameControllerOpen(deviceIndex);
            return;
        }
    }
}

void SdlPlatform::CloseController(int instanceId)
{
    // The removal event carries an instance id rather than a device index, so slots are matched by
    // their joystick's instance id.
    for (SDL_GameController*& pad : mPads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
}

bool SdlPlatform::GetScreenSize(int& width, int& height)
{
    SDL_Rect bounds;
    // Display 0 counts as the screen, and starting video here lets the size be asked for before
    // any window exists.
    if (!InitVideo() || SDL_GetDisplayBounds(0, &bounds) != 0)
        return false;
    width = bounds.w;
    height = bounds.h;
    return true;
}

bool SdlPlatform::CreateMainWindow(const std::string& title, int x, int y, int clientWidth,
                                   int clientHeight)
{
    if (!InitVideo())
        return false;
    // These attributes only affect a window created after them: double buffering, a 24-bit depth
    // buffer and an 8-bit stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mWindow = SDL_CreateWindow(title.c_str(), x, y, clientWidth, clientHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!mWindow) {
        std::cerr << "[Platform] SDL window could not be created: " << SDL_GetError() << std::endl;
        return false;
    }
    // Drop events are switched on so that PollEvent can gather the dropped paths into
    // FilesDropped.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // The close watcher is created only once the window exists.
    mCloseWatcher = std::make_unique<CloseWatcher>(mWindow);
    return true;
}

bool SdlPlatform::HasWindow() const
{
    return mWindow != nullptr;
}

void SdlPlatform::SetWindowTitle(const std::string& title)
{
    if (mWindow)
        SDL_SetWindowTitle(mWindow, title.c_str());
}

void SdlPlatform::SetWindowResizable(bool resizable)
{
    if (!mWindow)
        return;
    // Any call, even with false, ends the borderless start and gives the window a border.
    SDL_SetWindowBordered(mWindow, SDL_TRUE);
    SDL_SetWindowResizable(mWindow, resizable ? SDL_TRUE : SDL_FALSE);
}

void SdlPlatform::ShowWindow()
{
    if (mWindow)
        SDL_ShowWindow(mWindow);
}

void SdlPlatform::MinimizeWindow()
{
    if (mWindow)
        SDL_MinimizeWindow(mWindow);
}

void SdlPlatform::MaximizeWindow()
{
    if (mWindow)
        SDL_MaximizeWindow(mWindow);
}

bool SdlPlatform::GetWindowPlacement(WindowPlacement& placement)
{
    if (!mWindow)
        return false;
    SDL_GetWindowPosition(mWindow, &placement.x, &placement.y);
    SDL_GetWindowSize(mWindow, &placement.width, &placement.height);
    placement.maximized = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    return true;
}

void SdlPlatform::SetWindowPlacement(const WindowPlacement& placement)
{
    if (!mWindow)
        return;
    // Restoring first makes size and position apply to the normal window, and maximizing last
    // keeps that normal placement underneath.
    SDL_RestoreWindow(mWindow);
    SDL_SetWindowSize(mWindow, placement.width, placement.height);
    SDL_SetWindowPosition(mWindow, placement.x, placement.y);
    if (placement.maximized)
        SDL_MaximizeWindow(mWindow);
}

bool SdlPlatform::EnterFullScreen()
{
    if (!mWindow)
        return false;
    // A negative display index falls back to display 0; if that display's bounds cannot be read,
    // the method returns false without switching.
    int display = SDL_GetWindowDisplayIndex(mWindow);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
        return false;
    return SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void SdlPlatform::LeaveFullScreen()
{
    if (!mWindow)
        return;
    SDL_SetWindowFullscreen(mWindow, 0);
    // Back from full screen, the window is fixed-size again and keeps its border.
    SetWindowResizable(false);
}

bool SdlPlatform::GetClientSize(int& width, int& height)
{
    return NativeDrawableSize(mWindow, width, height);
}

bool SdlPlatform::HasKeyboardFocus()
{
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlPlatform::PollEvent(WindowEvent& event, bool offerToSink)
{
    // A signal that arrived since the last call is queued behind the messages already waiting, so
    // those messages are handled first.
    if (mVideoReady)
        QueueSignalQuit();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The sink sees every event, including those this loop then ignores.
        if (offerToSink && mSink)
            mSink->ProcessNativeEvent(&e);
        switch (e.type) {
        case SDL_QUIT:
            // While a signal quit is queued, the SDL_QUIT taken here is named after the pending
            // signal, and Take clears that signal so a later one can be queued; otherwise the quit
            // counts as a window close.
            if (std::exchange(mSignalQuitQueued, false)) {
                mTakenQuitName = QuitSignals::Name(QuitSignals::Pending());
                QuitSignals::Take();
            } else {
                mTakenQuitName = kWindowClosed;
            }
            event = WindowEvent{WindowEvent::Type::Quit, 0, {}};
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                event = WindowEvent{WindowEvent::Type::Sized, 0, {}};
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                event = WindowEvent{WindowEvent::Type::Minimized, 0, {}};
                return true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Every key message updates the key tables, including the Alt+Tab that also returns
            // its own event.
            NoteKey(VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym),
                    e.type == SDL_KEYDOWN);
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_TAB &&
                (e.key.keysym.mod & KMOD_ALT)) {
                event = WindowEvent{WindowEvent::Type::AltTab, 0, {}};
                return true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            NoteKey(VirtualKeyFromSdlButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            // The wheel reports 120 per notch: 1.5 notches becomes 180, and a flipped direction of
            // 1 notch becomes -1 and then -120.
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            event = WindowEvent{
                WindowEvent::Type::MouseWheel, static_cast<int>(std::lround(notches * 120.0f)), {}};
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        case SDL_DROPBEGIN:
            // All files between DROPBEGIN and DROPCOMPLETE form one batch.
            mDropBatch.clear();
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                mDropBatch.emplace_back(e.drop.file);
                // SDL allocated the path, so it is copied into the batch before SDL_free releases
                // it.
                SDL_free(e.drop.file);
            }
            break;
        case SDL_DROPCOMPLETE:
            if (!mDropBatch.empty()) {
                event = WindowEvent{WindowEvent::Type::FilesDropped, 0, std::move(mDropBatch)};
                // The moved-from vector is cleared so that the next drop starts from a known empty
                // state.
                mDropBatch.clear();
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Returns false once the queue is empty, which ends the caller's polling loop.
    return false;
}

bool SdlPlatform::QuitRequested()
{
    if (!mVideoReady)
        return false;
    // The pump brings in a close from the window system; other events stay queued for the next
    // PollEvent.
    SDL_PumpEvents();
    QueueSignalQuit();
    // With a null array and SDL_PEEKEVENT this only counts quit events and removes none, so
    // PollEvent still takes the quit.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

std::string SdlPlatform::QuitName()
{
    // With no quit waiting, this returns the last quit PollEvent took, which is empty before any;
    // with a quit waiting, a pending signal names it, and otherwise it is a window close.
    if (!QuitRequested())
        return mTakenQuitName;
    if (const int signal = QuitSignals::Pending())
        return QuitSignals::Name(signal);
    return kWindowClosed;
}

void SdlPlatform::QueueSignalQuit()
{
    // The flag keeps one signal from being queued on every poll, and only PollEvent clears it. If
    // SDL_PushEvent fails the flag stays false, so the next poll tries again.
    if (mSignalQuitQueued || QuitSignals::Pending() == 0)
        return;
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    mSignalQuitQueued = SDL_PushEvent(&quit) == 1;
}

void SdlPlatform::SetNativeEventSink(NativeEventSink* sink)
{
    mSink = sink;
}

void SdlPlatform::GetKeyboardState(uint8_t keys[256])
{
    // The table is cleared first, so with no video every key reads as up.
    for (int i = 0; i < 256; ++i)
        keys[i] = 0;
    if (!mVideoReady)
        return;
    int count = 0;
    const Uint8* pressed = SDL_GetKeyboardState(&count);
    for (int i = 0; i < count; ++i) {
        if (!pressed[i])
            continue;
        SDL_Scancode scancode = static_cast<SDL_Scancode>(i);
        // Scancodes that map to no virtual key (0) are skipped; a pressed key gets the high bit
        // 0x80.
        uint8_t key = VirtualKeyFromSdl(scancode, SDL_GetKeyFromScancode(scancode));
        if (key)
            keys[key] = 0x80;
    }
    SetGenericModifierKeys(keys);
    SetMouseButtonKeys(SDL_GetMouseState(nullptr, nullptr), keys);
}

void SdlPlatform::TakeKeyChanges(uint8_t changes[256])
{
    // The changes are handed over and cleared, so each change is reported once per take.
    std::memcpy(changes, mKeyChanges, sizeof(mKeyChanges));
    std::memset(mKeyChanges, 0, sizeof(mKeyChanges));
}

void SdlPlatform::NoteKey(uint8_t key, bool down)
{
    if (!key)
        return;
    // The whole table is compared before and after, because one key can also change the generic
    // Shift, Ctrl or Alt entry. Changes are OR-ed in, so a press and a release between two takes
    // leave both bits set.
    uint8_t before[256];
    std::memcpy(before, mMessageKeys, sizeof(before));
    mMessageKeys[key] = down ? 0x80 : 0;
    SetGenericModifierKeys(mMessageKeys);
    for (int k = 0; k < 256; ++k) {
        if (before[k] != mMessageKeys[k])
            mKeyChanges[k] |= mMessageKeys[k] ? kKeyWentDown : kKeyWentUp;
    }
}

bool SdlPlatform::GetCursorClientPosition(int& x, int& y)
{
    return NativeCursorPosition(mWindow, x, y);
}

bool SdlPlatform::HasGamepadSupport()
{
    return mGamepadsReady;
}

bool SdlPlatform::GetGamepadState(unsigned index, GamepadRawState& state)
{
    // Only slots 0 to 3 exist, and a pad that is no longer attached reads as absent even before
    // its removal event is handled.
    if (index >= 4 || !mPads[index] || !SDL_GameControllerGetAttached(mPads[index]))
        return false;
    ControllerReading reading;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        reading.buttons[b] = SDL_GameControllerGetButton(
                                 mPads[index], static_cast<SDL_GameControllerButton>(b)) != 0;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        reading.axes[a] =
            SDL_GameControllerGetAxis(mPads[index], static_cast<SDL_GameControllerAxis>(a));
    state = ToXInputState(reading);
    return true;
}

bool SdlPlatform::CreateGLContext()
{
    if (!mWindow)
        return false;
    mGLContext = SDL_GL_CreateContext(mWindow);
    if (!mGLContext) {
        std::cerr << "[Platform] OpenGL context could not be created: " << SDL_GetError()
                  << std::endl;
        return false;
    }
    // A context that cannot be made current is deleted at once, so HasGLContext stays false.
    if (SDL_GL_MakeCurrent(mWindow, mGLContext) != 0) {
        DestroyGLContext();
        return false;
    }
#if defined(__SANITIZE_ADDRESS__)
    // This walk runs only after the context exists, since the driver library has been loaded by
    // then.
    dl_iterate_phdr(KeepDriverLoaded, nullptr);
#endif
    return true;
}

bool SdlPlatform::HasGLContext() const
{
    return mGLContext != nullptr;
}

void SdlPlatform::DestroyGLContext()
{
    if (!mGLContext)
        return;
    // The context is released from the current thread before it is deleted, and nulling it makes a
    // second call, such as the destructor's, do nothing.
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mGLContext);
    mGLContext = nullptr;
}

void SdlPlatform::SwapBuffers()
{
    if (mWindow && mGLContext)
        SDL_GL_SwapWindow(mWindow);
}

std::unique_ptr<GuiHost> SdlPlatform::CreateGuiHost()
{
    if (!mWindow || !mGLContext)
        return nullptr;
    auto host = std::make_unique<GuiHost>(mWindow, mGLContext);
    // A host that reports it is not ready is discarded, and the caller gets null.
    if (!host->IsReady())
        return nullptr;
    return host;
}

std::unique_ptr<AudioDevice> SdlPlatform::OpenAudioDevice(int sampleRate, AudioPull pull)
{
    return OpenSdlAudioDevice(sampleRate, std::move(pull));
}

} // namespace Vessin
