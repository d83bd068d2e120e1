// A script keeps references to its object, a component, a member of it, its own script component and
// a function that reads its object in globals, changes the scene, and the next scene's scripts use
// them: each use is the script's own error, naming what is gone, and the game goes on.

#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vessin {
namespace {

constexpr const char* kKeeper = R"(
function Start()
    _G.keptObject = gameObject
    _G.keptTransform = gameObject.transform
    _G.keptPosition = gameObject.transform.localPosition
    _G.keptScript = this
    _G.keptFunction = function() return gameObject.name end
    Console.WriteLine("K kept " .. gameObject.name .. " " .. gameObject:GetID())
    SceneManager:ChangeScene("resource/scene/second.scene")
end
)";

constexpr const char* kSteady = R"(
local steps = 0
function Update(dt)
    steps = steps + 1
    if steps == 5 then
        Console.WriteLine("S after 5, " .. gameObject.name .. " is " .. gameObject:GetID())
        Engine.ExitGame()
    end
end
)";

struct StaleUse {
    const char* code;
    // The error line's place and message.
    const char* error;
};

const StaleUse kUses[] = {
    {"keptObject.name",
     "use1.lua:3: the GameObject this value refers to no longer exists (game object 0 was "
     "destroyed)"},
    {"keptTransform:GetPosition()",
     "use2.lua:3: the Transform this value refers to no longer exists (the Transform of game "
     "object 0 was destroyed)"},
    {"keptPosition.x",
     "use3.lua:3: the Vector3 this value refers to no longer exists (the Transform of game object "
     "0 was destroyed)"},
    {"keptScript:GetEnvironment()",
     "use4.lua:3: the Script this value refers to no longer exists (the Script of game object 0 "
     "was destroyed)"},
    {"keptFunction()",
     "keeper.lua:7: the GameObject this value refers to no longer exists (game object 0 was "
     "destroyed)"},
    {"(function() gameObject.transform.parent = keptTransform end)()",
     "use6.lua:3: bad value for property 'parent' (Transform expected, got a Transform that no "
     "longer exists (the Transform of game object 0 was destroyed))"},
};

TEST(StaleReferenceTest, UsesAfterASceneChangeAreTheScriptsOwnErrorsAndTheGameGoesOn)
{
    BlackBoxRun run;
    run.WriteFile("resource/scripts/keeper.lua", kKeeper);
    run.WriteFile("resource/scripts/steady.lua", kSteady);
    std::vector<std::string> uses;
    for (std::size_t i = 0; i < std::size(kUses); ++i) {
        const std::string path = "resource/scripts/use" + std::to_string(i + 1) + ".lua";
        run.WriteFile(path, "\nfunction Update(dt)\n    Console.WriteLine(\"U \" .. tostring(" +
                                std::string(kUses[i].code) + "))\nend\n");
        uses.push_back(path);
    }
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Keeper", {"resource/scripts/keeper.lua"})}));
    // The user takes the keeper's slot, so a reference that reached the slot would reach it.
    run.WriteFile("resource/scene/second.scene",
                  Scene({SceneObject("User", uses),
                         SceneObject("Steady", {"resource/scripts/steady.lua"})}));
    const std::string out = RunScripts(run);

    const std::size_t kept = out.find("K kept Keeper 0");
    ASSERT_NE(kept, std::string::npos) << out;
    for (const StaleUse& use : kUses)
        EXPECT_NE(out.find(std::string("SCRIPT: runtime error\n\t") + "resource/scripts/" + use.error,
                           kept),
                  std::string::npos)
            << use.code << "\n"
            << out;
    EXPECT_EQ(out.find("\nU "), std::string::npos) << "a stale use answered\n" << out;
    EXPECT_NE(out.find("S after 5, Steady is 1"), std::string::npos) << out;
    EXPECT_NE(out.find("[Scene Manager] Shutdown"), std::string::npos) << out;
    for (const char* report : {"Sanitizer", ": runtime error:", "PANIC"})
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
}

} // namespace
} // namespace Vessin
