-- The game's menu, drawn by a script: the menu bar's Game menu pauses, resumes or quits, and while
-- the game is paused a small window offers to resume.
local paused = false

local function SetPaused(pause)
    paused = pause
    if pause then
        SceneManager:PauseScene()
        Console.WriteLine("[Menu] Paused")
    else
        SceneManager:UnpauseScene()
        Console.WriteLine("[Menu] Resumed")
    end
end

-- PausedUpdate runs on every pass, paused or not, so the menu answers while the game is paused.
function PausedUpdate(dt)
    if ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() then
        if ImGuiMainMenu.ImGui_BEGIN_MENU("Game") then
            if ImGuiMainMenu.ImGui_MENUITEM(paused and "Resume" or "Pause", "") then
                SetPaused(not paused)
            end
            if ImGuiMainMenu.ImGui_MENUITEM("Quit", "") then
                Engine.ExitGame()
            end
            ImGuiMainMenu.ImGui_END_MENU()
        end
        ImGuiMainMenu.ImGui_END_MAINMENU_BAR()
    end
    if paused then
        ImGui_TEST_BEGIN("Paused")
        ImGuiWidgets.ImGui_TEXT("The game is paused.")
        if ImGuiWidgets.ImGui_BUTTON("Resume") then
            SetPaused(false)
        end
        ImGui_TEST_END()
    end
end
