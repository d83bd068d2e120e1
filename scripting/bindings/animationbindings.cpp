/*
 * Exposes a sprite animation component to Lua as "AnimData". Lambdas read and write its flags,
 * frame number and frame rate directly, and the play, stop and state-change members are bound as
 * they stand.
 */
#include "scripting/bindings/animationbindings.h"

#include "graphics/spriteanimationcomponent.h"
#include "scripting/lua/luastate.h"

#include <string>

namespace Vessin {

void RegisterLuaAnimData(Lua::LuaState& lua)
{
    using Anim = SpriteAnimationComponent;
    // The start, current and state names all answer with the sequence playing now.
    auto currentName = [](const Anim& anim) {
        // The lambda returns the name as a std::string by value.
        return anim.mCurrSeqName;
    };
    // GetCurrentSequence returns the component itself by reference, so calls on its result act on
    // the same object. The start, current and state getters share one lambda.
    lua.NewUsertype<Anim>(
        "AnimData", "IsLooping", [](const Anim& anim) { return anim.mIsLooping; }, "IsAnimated",
        [](const Anim& anim) { return anim.mIsAnimated; }, "IsReversed",
        [](const Anim& anim) { return anim.mIsReverse; }, "IsAnimDone", &Anim::IsAnimDone,
        "GetFrameNumber", [](const Anim& anim) { return anim.mFrameNumber; }, "GetFPS",
        [](const Anim& anim) { return anim.mFPS; }, "GetStartSequenceName", currentName,
        "GetCurrentSequenceName", currentName, "GetCurrentSequence",
        [](Anim& anim) -> Anim& { return anim; }, "GetCurrState", currentName, "SetFPS",
        [](Anim& anim, float fps) { anim.mFPS = fps; }, "SetFrameNumber",
        [](Anim& anim, float frame) { anim.mFrameNumber = frame; }, "SetLooping",
        [](Anim& anim, bool looping) { anim.mIsLooping = looping; }, "PlayReverse",
        [](Anim& anim, bool reverse) { anim.mIsReverse = reverse; }, "ChangeAnimState",
        &Anim::ChangeAnimState, "PlayAnimation", &Anim::PlayAnimation, "StopAnimation",
        &Anim::StopAnimation, Lua::Constructors<Anim()>());
}

} // namespace Vessin
