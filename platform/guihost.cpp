#include "platform/guihost.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <iostream>

namespace Vessin {

GuiHost::GuiHost(SDL_Window* window, void* glContext)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The game folder is no place for the GUI's own settings file.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();

    mPlatformReady = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    mRendererReady = mPlatformReady && ImGui_ImplOpenGL3_Init();
    mReady = mPlatformReady && mRendererReady;
    if (!mReady)
        std::cerr << "[GUI][ERROR] The GUI could not start on the window's OpenGL context."
                  << std::endl;
}

GuiHost::~GuiHost()
{
    if (mFrameOpen)
        ImGui::EndFrame();
    if (mRendererReady)
        ImGui_ImplOpenGL3_Shutdown();
    if (mPlatformReady)
        ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void GuiHost::ProcessNativeEvent(const void* event)
{
    if (mReady)
        ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(event));
}

void GuiHost::NewFrame()
{
    if (!mReady)
        return;
    // A frame that was never rendered is closed before the next begins.
    if (mFrameOpen)
        ImGui::EndFrame();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    mFrameOpen = true;
}

void GuiHost::Render()
{
    if (!mFrameOpen)
        return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    mFrameOpen = false;
}

} // namespace Vessin
