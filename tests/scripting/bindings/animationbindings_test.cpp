/*
 * Tests the animation bindings from RegisterLuaAnimData on one SpriteAnimationComponent. The
 * fixture fills in the component and exposes it to Lua as anim. The tests check that getters read
 * its fields, setters write the named fields, and Lua-made instances compare.
 */
#include "graphics/spriteanimationcomponent.h"
#include "scripting/bindings/animationbindings.h"
#include "tests/scripting/bindings/bindingtest.h"

namespace Vessin::Lua::Testing {
namespace {

class AnimationBindingsTest : public BindingTest {
protected:
    AnimationBindingsTest()
    {
        RegisterLuaAnimData(lua);
        anim.mCurrSeqName = "Walk";
        anim.mStartSeqName = "Idle";
        anim.mFPS = 10.0f;
        anim.mTextureName = "hero";
        lua.Set("anim", &anim);
    }

    SpriteAnimationComponent anim;
};

TEST_F(AnimationBindingsTest, GettersReadTheComponent)
{
    EXPECT_TRUE(Bool("anim:IsLooping()"));
    EXPECT_FALSE(Bool("anim:IsAnimated()"));
    EXPECT_FALSE(Bool("anim:IsReversed()"));
    EXPECT_TRUE(Bool("anim:IsAnimDone()")) << "no sequence playing";
    EXPECT_DOUBLE_EQ(Number("anim:GetFPS()"), 10.0);
    EXPECT_DOUBLE_EQ(Number("anim:GetFrameNumber()"), 0.0);
    for (const char* name :
         {"anim:GetStartSequenceName()", "anim:GetCurrentSequenceName()", "anim:GetCurrState()"})
        EXPECT_EQ(String(name), "Walk") << name;
    // GetCurrentSequence hands back the same object as anim.
    EXPECT_TRUE(Bool("rawequal(anim:GetCurrentSequence(), anim)"));
}

TEST_F(AnimationBindingsTest, SettersChangeOnlyTheComponent)
{
    anim.mFrameTimer = 0.05f;
    Ok("anim:SetFPS(24) anim:SetFrameNumber(3) anim:SetLooping(false) anim:PlayReverse(true)");
    EXPECT_FLOAT_EQ(anim.mFPS, 24.0f);
    EXPECT_FLOAT_EQ(anim.mFrameNumber, 3.0f);
    // Setting the frame number leaves the frame timer as it was.
    EXPECT_FLOAT_EQ(anim.mFrameTimer, 0.05f) << "the timer stays";
    EXPECT_FALSE(anim.mIsLooping);
    EXPECT_TRUE(anim.mIsReverse);
    Ok("anim:StopAnimation()");
    EXPECT_FLOAT_EQ(anim.mFrameNumber, 0.0f);
}

TEST_F(AnimationBindingsTest, LuaOwnedComponentsCompareByTheirNames)
{
    EXPECT_TRUE(Bool("anim == anim"));
    // Two Lua-made instances with default fields compare equal, while one compared against anim,
    // whose sequence names are set, does not.
    EXPECT_TRUE(Bool("AnimData.new() == AnimData.new()"));
    EXPECT_FALSE(Bool("AnimData.new() == anim"));
    // A string is not converted to a number for SetFPS.
    FailsWith("anim:SetFPS('fast')", "number expected");
}

} // namespace
} // namespace Vessin::Lua::Testing
