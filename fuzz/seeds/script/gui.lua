-- GUI calls the library would abort on: empty labels at the top of a window, the library's own
-- window names, odd tree-node conditions, and a new window name in every call.
local frame = 0
function Update(dt)
    frame = frame + 1
    ImGui_TEST_BEGIN("Stats/Day 20240101")
    pcall(ImGuiWidgets.ImGui_BUTTON, "")
    ImGuiScope.ImGui_PUSHID("row") ImGuiWidgets.ImGui_BUTTON("") ImGuiScope.ImGui_POPID()
    for _, condition in ipairs({ 0, 3, 5, 6, 12, 16, 255, -1 }) do
        ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(true, condition)
        if ImGuiWidgets.ImGui_TREE_NODE("node " .. condition) then ImGuiWidgets.ImGui_TREE_POP() end
    end
    pcall(ImGuiMainMenu.ImGui_MENUITEM, "", "")
    ImGui_TEST_END()
    pcall(ImGui_TEST_BEGIN, "##Menu_00")
    for i = 1, 100 do
        if ImGui_TEST_BEGIN("Score " .. frame .. " " .. i) ~= nil then ImGui_TEST_END() end
    end
end
