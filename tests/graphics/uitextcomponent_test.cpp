/*
 * Tests for UITextComponent: the letter-by-letter reveal driven by Update at the engine's fixed
 * step, manual Step and Reset, GetNextLetter on out-of-range indexes, and JSON Serialize and
 * Deserialize, including the nlohmann::json errors raised for wrong types and missing keys.
 */
#include "engine/engine.h"
#include "graphics/uitextcomponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vessin {
namespace {

using nlohmann::json;

// A running reveal of "abc" at 0.15 s per letter, stepped at the fixed step: the timer restarts
// at 0 after each letter, so a letter takes 9 steps.
TEST(UITextComponent, TypewriterOverFixedSteps)
{
    struct Expect {
        int step;
        std::string revealed;
        bool done;
    };
    struct Case {
        bool autoReset;
        std::vector<Expect> expects;
    };
    // Without auto reset, done is set one letter interval after the last letter, at step 36. With
    // auto reset, the reveal empties at step 36 and starts over: "a" at 45, "abc" at 63.
    const std::vector<Case> cases = {
        {false,
         {{8, "", false},
          {9, "a", false},
          {17, "a", false},
          {18, "ab", false},
          {27, "abc", false},
          {35, "abc", false},
          {36, "abc", true},
          {60, "abc", true}}},
        {true, {{27, "abc", false}, {36, "", false}, {45, "a", false}, {63, "abc", false}}},
    };
    for (const Case& c : cases) {
        UITextComponent text;
        text.mText = "abc";
        text.mbAutoReset = c.autoReset;
        text.mbRunning = true;
        int step = 0;
        for (const Expect& expect : c.expects) {
            // Steps accumulate across expectations, so each case lists its steps in ascending
            // order.
            while (step < expect.step) {
                text.Update(Engine::kFixedStep);
                ++step;
            }
            EXPECT_EQ(text.mRevealedText, expect.revealed)
                << "auto reset " << c.autoReset << ", step " << step;
            EXPECT_EQ(text.mbDone, expect.done)
                << "auto reset " << c.autoReset << ", step " << step;
        }
    }
}

TEST(UITextComponent, StoppedOrDoneRevealsNothingMore)
{
    UITextComponent text;
    text.mText = "ab";
    // Not running, so Update reveals nothing however often it is called.
    for (int i = 0; i < 100; ++i)
        text.Update(Engine::kFixedStep);
    EXPECT_EQ(text.mRevealedText, "");

    // Step reveals one letter without the timer; the third Step on "ab" finds no letter left and
    // sets done.
    text.Step();
    text.Step();
    text.Step();
    EXPECT_TRUE(text.mbDone);
    text.mText = "abcdef";
    // Once done, a longer text is not revealed any further.
    text.Step();
    EXPECT_EQ(text.mRevealedText, "ab");
    EXPECT_TRUE(text.mbDone);
    // Reset clears done and the reveal, so the next Step starts again from the first letter.
    text.Reset();
    text.Step();
    EXPECT_EQ(text.mRevealedText, "a");
    EXPECT_FALSE(text.mbDone);
}

TEST(UITextComponent, NextLetter)
{
    struct Case {
        std::string text;
        int index;
        char letter;
    };
    // An index at or past the end gives the last letter, and empty text gives '\0'.
    const std::vector<Case> cases = {
        {"abc", 0, 'a'}, {"abc", 1, 'b'}, {"abc", 3, 'c'},
        {"abc", 7, 'c'}, {"", 0, '\0'},   {"", 2, '\0'},
    };
    for (const Case& c : cases) {
        UITextComponent text;
        text.mText = c.text;
        text.mnLetterIndex = c.index;
        EXPECT_EQ(text.GetNextLetter(), c.letter) << c.text << " " << c.index;
    }
}

TEST(UITextComponent, JsonRoundTripAndErrors)
{
    UITextComponent text;
    text.mText = "Hello";
    text.mColor = {0.5f, 0.25f, 1.0f, 0.75f};
    text.mfSize = 2.0f;
    text.mbStaticText = false;
    text.mfLetterRate = 0.5f;
    text.mbRunning = true;
    text.mnLetterIndex = 3;
    json components;
    text.Serialize(components);
    // mbRunning and mnLetterIndex are set above but are not written out.
    EXPECT_EQ(components, json::parse(R"({"UIText": {"Enabled": true,
        "mColor": {"w": 0.75, "x": 0.5, "y": 0.25, "z": 1.0}, "mText": "Hello",
        "mbStaticText": false, "mfLetterRate": 0.5, "mfSize": 2.0}})"));

    UITextComponent loaded;
    loaded.Deserialize(components["UIText"]);
    EXPECT_EQ(loaded.mText, "Hello");
    EXPECT_EQ(loaded.mColor, text.mColor);
    EXPECT_EQ(loaded.mfSize, 2.0f);
    EXPECT_FALSE(loaded.mbStaticText);
    EXPECT_EQ(loaded.mfLetterRate, 0.5f);
    // The runtime reveal state comes back at its defaults after loading.
    EXPECT_FALSE(loaded.mbRunning);
    EXPECT_EQ(loaded.mnLetterIndex, 0);

    // Numbers take integers and booleans; other types and missing keys raise the library's errors.
    struct Case {
        std::string key;
        json value;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"mfSize", 3, ""},
        {"mfSize", true, ""},
        {"mfSize", "big", "type must be number, but is string"},
        {"mbStaticText", 1, "type must be boolean, but is number"},
        {"mText", 5, "type must be string, but is number"},
        {"mfLetterRate", nullptr, "type must be number, but is null"},
        {"mColor", json::object(), "key 'x' not found"},
    };
    for (const Case& c : cases) {
        // Each case starts from the serialized data with one key replaced.
        json data = components["UIText"];
        data[c.key] = c.value;
        UITextComponent target;
        std::string error;
        try {
            target.Deserialize(data);
        } catch (const json::exception& e) {
            error = e.what();
        }
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.key;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.key << ": " << error;
    }
    json missing = components["UIText"];
    missing.erase("mfLetterRate");
    // A missing key raises out_of_range.
    EXPECT_THROW(UITextComponent().Deserialize(missing), json::out_of_range);
}

} // namespace
} // namespace Vessin
