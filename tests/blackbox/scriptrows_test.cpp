/*
 * Black-box runs that write a script and a one-scene logo.scene into the game folder, start the
 * game, wait for the script's Engine.ExitGame and search the output. One run checks that the
 * Camera, Graphics, Physics and Audio globals act on the engine's objects; the other drives the
 * shipped spinner's animation component from a script. Both also require that no 'SCRIPT:' error
 * report appears.
 */
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <string>

namespace Vessin {
namespace {

// The instance globals of the camera, graphics, physics and audio rows are the engine's own.
TEST(ScriptRowsTest, GlobalsReachTheEnginesSystems)
{
    BlackBoxRun run;
    // SetActiveSceneCamera is given nil and then a new CameraComponent owned by no scene object;
    // each is expected to be refused with its own report while the active camera stays, which 'R
    // kept true' checks before the scene camera is set back.
    run.WriteFile("resource/scripts/rows.lua", R"(
function Start()
    local active = Camera:GetActiveCamera()
    local scene = Camera:FindSceneCamera()
    Console.WriteLine("R scene camera " .. tostring(scene ~= nil) .. " " .. scene.mWidth)
    Camera:SetActiveSceneCamera(nil)
    Camera:SetActiveSceneCamera(CameraComponent.new())
    Console.WriteLine("R kept " .. tostring(Camera:GetActiveCamera() == active))
    Camera:SetActiveSceneCamera(scene)
    Console.WriteLine("R set " .. tostring(Camera:GetActiveCamera() == scene))
    Console.WriteLine("R by name " .. tostring(Camera:FindSceneCameraByName("Main Camera") ~= nil))
    Graphics.ppc.xfactor = 4
    Console.WriteLine("R graphics " .. Graphics.ppc.xfactor .. " " .. tostring(Graphics.usepp))
    Console.WriteLine("R physics " .. string.format("%.2f", Physics:Get_LinearDamping()))
    Console.WriteLine("R audio " .. Audio:GetMasterVolume() .. " " .. Audio:PlaySound("bump", true)
        .. " " .. tostring(Audio:LoopStop(0)))
    Engine.ExitGame()
end
)");
    // The camera object's Width 16 is what the script reads back as mWidth, and its name 'Main
    // Camera' is what FindSceneCameraByName looks up.
    run.WriteFile("resource/scene/logo.scene", R"({"Scene": [
        {"Name": "Main Camera", "Tag": "", "Prefab": "", "Components": {
            "Camera": {"Enabled": true, "FarClipPlane": 250, "FieldOfView": 45, "Height": 9,
                "NearClipPlane": 0.01, "Width": 16},
            "Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 10},
                "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}},
        {"Name": "Rows", "Tag": "", "Prefab": "", "Components": {
            "Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
                "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
            "Behaviors": {"Script": [{"Name": "Rows", "Script": "resource/scripts/rows.lua"}]}}]})");
    run.Start();
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    // xfactor written as 4 must read back as 4, so the script writes the engine's own object;
    // usepp false, linear damping 0.99, master volume 1, PlaySound returning 0 and LoopStop(0)
    // returning true are the values this run is expected to give.
    for (const char* line :
         {"R scene camera true 16\n",
          "[Graphics][Camera] SetActiveSceneCamera: no camera given; the active camera stays.\n",
          "[Graphics][Camera] SetActiveSceneCamera: the camera belongs to no object of the scene; "
          "the active camera stays.\n",
          "R kept true\n", "R set true\n", "R by name true\n", "R graphics 4 false\n",
          "R physics 0.99\n", "R audio 1 0 true\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
}

// The shipped spinner driven through "AnimData"; a frame number far outside its sequence is safe.
TEST(ScriptRowsTest, AnimationComponentAnswersScripts)
{
    BlackBoxRun run;
    // SetFrameNumber(7) is expected to mark the animation done, the unknown state 'Nope' to be
    // refused while sequence Spin and frame 7 stay, and frame 100, beyond the sequence, to raise
    // no error; on the fifth update StopAnimation must put the frame back to 0.
    run.WriteFile("resource/scripts/spin.lua", R"(
local anim, updates = nil, 0
function Start()
    anim = gameObject:GetComponentAnimation()
    Console.WriteLine("A " .. anim:GetCurrState() .. " " .. anim:GetFPS() .. " " .. tostring(anim:IsLooping()))
    anim:SetFrameNumber(7)
    Console.WriteLine("A done " .. tostring(anim:IsAnimDone()))
    anim:ChangeAnimState("Nope")
    Console.WriteLine("A still " .. anim:GetCurrentSequenceName() .. " " .. anim:GetFrameNumber())
    anim:SetFrameNumber(100)
end
function Update(dt)
    updates = updates + 1
    if updates == 5 then
        anim:StopAnimation()
        Console.WriteLine("A stopped " .. anim:GetFrameNumber() .. " " .. tostring(anim == anim:GetCurrentSequence()))
        Engine.ExitGame()
    end
end
)");
    // The spinner takes spinner.anim with start sequence Spin; the expected 12 FPS and looping
    // come from that file.
    run.WriteFile("resource/scene/logo.scene", R"({"Scene": [
        {"Name": "Spinner", "Tag": "", "Prefab": "", "Components": {
            "Sprite": {"Enabled": true, "Texture Name": "spinner", "isAnimated": true},
            "SpriteAnimation": {"Anim Name": "spinner.anim", "Start Seq": "Spin",
                "Texture Name": "spinner"},
            "Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
                "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
            "Behaviors": {"Script": [{"Name": "Spin", "Script": "resource/scripts/spin.lua"}]}}]})");
    run.Start();
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    for (const char* line : {"A Spin 12 true\n", "A done true\n",
                             "[Animation][ERROR] Animation State does not exist:Nope\n",
                             "A still Spin 7\n", "A stopped 0 true\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("SCRIPT:"), std::string::npos) << out;
}

} // namespace
} // namespace Vessin
