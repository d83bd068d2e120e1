/*
 * Tests a duration timer and a lerp timer that moves a float or a vector from a start towards an
 * end at a given speed. Until Start, Update on either one returns its start value. Both set Done
 * on the update after the end is reached, not on the update that reaches it.
 */
#include "engine/lerp_timer.h"
#include "engine/timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Vessin::Lerp_Timer;
using Vessin::Timer;
using Vessin::Math::Vector2D;

TEST(Timer, RunsToItsDurationAndSetsDoneOnTheNextUpdate)
{
    Timer timer(1.0f);
    EXPECT_EQ(timer.Update(0.25f), 0.0f) << "not started";
    timer.Start();
    std::vector<float> times;
    std::vector<bool> done;
    for (int i = 0; i < 5; ++i) {
        times.push_back(timer.Update(0.25f));
        done.push_back(timer.Done());
    }
    // The fourth update reaches 1.0 exactly, and the fifth holds there and only then sets Done.
    EXPECT_EQ(times, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(timer.Update(0.25f), 1.0f);
    EXPECT_TRUE(timer.Running());

    // Reset rewinds and keeps running; Start clears done.
    timer.Reset(2.0f);
    EXPECT_EQ(timer.GetDuration(), 2.0f);
    EXPECT_EQ(timer.GetCurrTime(), 0.0f);
    EXPECT_FALSE(timer.Done());
    EXPECT_TRUE(timer.Running());
    timer.Stop();
    EXPECT_EQ(timer.Update(1.0f), 0.0f);
    timer.Start();
    // An update that crosses the duration is not clamped, so 2.5 against 2.0 leaves -0.5.
    EXPECT_EQ(timer.Update(2.5f), 2.5f);
    EXPECT_EQ(timer.GetTimeLeft(), -0.5f);
    // Reset without an argument keeps the duration of 2.
    timer.Reset();
    EXPECT_EQ(timer.GetCurrTime(), 0.0f);
    EXPECT_EQ(timer.GetDuration(), 2.0f);
}

TEST(Timer, WithoutDurationIsAStopwatch)
{
    Timer timer;
    EXPECT_FALSE(timer.Running());
    timer.Start();
    for (int i = 0; i < 100; ++i)
        timer.Update(1.0f);
    EXPECT_EQ(timer.GetCurrTime(), 100.0f);
    // With no duration the timer just sums its updates and never finishes.
    EXPECT_FALSE(timer.Done());
}

TEST(LerpTimer, FloatReachesItsEndUnclamped)
{
    struct Case {
        float speed;
        std::vector<float> values;
    };
    const Case cases[] = {
        {5, {5, 10, 10}},
        {4, {4, 8, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Lerp_Timer<float> timer(0, 10, c.speed);
        EXPECT_EQ(timer.Update(1), 0.0f) << "not started";
        timer.Start();
        std::vector<float> values;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_FALSE(timer.Done());
            values.push_back(timer.Update(1));
        }
        // At speed 4 the third step overshoots to 12 and stays there, and Done comes one update
        // later.
        EXPECT_EQ(values, c.values);
        EXPECT_TRUE(timer.Done());
    }
}

TEST(LerpTimer, VectorReachesItsEnd)
{
    Lerp_Timer<Vector2D> timer(Vector2D(0, 0, 0), Vector2D(3, 4, 0), 5);
    timer.Start();
    EXPECT_EQ(timer.Update(1), Vector2D(3, 4, 0));
    EXPECT_FALSE(timer.Done());
    EXPECT_EQ(timer.Update(1), Vector2D(3, 4, 0));
    EXPECT_TRUE(timer.Done());

    timer.Reset();
    EXPECT_EQ(timer.GetValue(), Vector2D(0, 0, 0));
    EXPECT_TRUE(timer.Running());
    EXPECT_FALSE(timer.Done());
}

TEST(LerpTimer, SetEndHeadsForTheNewEndFromWhereItIs)
{
    Lerp_Timer<float> timer(0, 10, 2);
    timer.Start();
    timer.Update(1);
    // Two steps of 2 put the value at 4, and the new end lies behind it, so the speed is made
    // negative to head down.
    timer.Update(1);
    timer.SetEnd(0);
    EXPECT_EQ(timer.GetEnd(), 0.0f);
    timer.SetSpeed(-2);
    EXPECT_EQ(timer.Update(1), 2.0f);
    EXPECT_EQ(timer.Update(1), 0.0f);
    EXPECT_EQ(timer.Update(1), 0.0f);
    EXPECT_TRUE(timer.Done());

    timer.SetValue(7);
    EXPECT_EQ(timer.GetValue(), 7.0f);
    // After SetValue(7), Reset returns to 7, not to the first start of 0.
    timer.Reset();
    EXPECT_EQ(timer.GetValue(), 7.0f);
}

TEST(LerpTimer, ZeroLengthFinishes)
{
    // With a step: t becomes infinite and the next update finishes; the float value still steps.
    Lerp_Timer<float> floatTimer(3, 3, 1);
    floatTimer.Start();
    // The value still steps by the speed, 3 + 1 = 4, although start and end are equal.
    EXPECT_EQ(floatTimer.Update(1), 4.0f);
    floatTimer.Update(1);
    EXPECT_TRUE(floatTimer.Done());

    Lerp_Timer<Vector2D> vectorTimer(Vector2D(1, 2, 0), Vector2D(1, 2, 0), 1);
    vectorTimer.Start();
    EXPECT_EQ(vectorTimer.Update(1), Vector2D(1, 2, 0));
    vectorTimer.Update(1);
    EXPECT_TRUE(vectorTimer.Done());

    // Without a step (speed or dt 0): finished at its end instead of stuck on a NaN fraction.
    Lerp_Timer<float> still(3, 3, 0);
    still.Start();
    EXPECT_EQ(still.Update(1), 3.0f);
    // t is read directly, and it stays a number so that the next update can finish the timer.
    EXPECT_FALSE(std::isnan(still.t));
    EXPECT_EQ(still.Update(1), 3.0f);
    EXPECT_TRUE(still.Done());

    Lerp_Timer<Vector2D> stillVector(Vector2D(1, 2, 0), Vector2D(1, 2, 0), 5);
    stillVector.Start();
    EXPECT_EQ(stillVector.Update(0), Vector2D(1, 2, 0));
    EXPECT_FALSE(std::isnan(stillVector.t));
    stillVector.Update(0);
    EXPECT_TRUE(stillVector.Done());
}
