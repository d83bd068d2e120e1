/*
 * Tests a stream buffer that passes text line by line to another buffer and holds back floods of
 * one repeated line. A line is shown for its first ten copies, followed by one notice. Later
 * copies are only counted, with reports at 100, 1000 and 10000 and a closing total written by
 * Finish or when the line resumes after a pause. The fixture writes through an ostream and a clock
 * that the test moves by hand.
 */
#include "engine/repeatedlinelimit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Vessin {
namespace {

using namespace std::chrono_literals;

// A limit on a string, with a clock the test moves.
class RepeatedLineLimitTest : public ::testing::Test {
protected:
    std::string Lines(const std::string& line, int copies)
    {
        std::string lines;
        for (int i = 0; i < copies; ++i)
            lines += line + "\n";
        return lines;
    }

    // Each copy first moves the clock on by apart, so copies come 16 ms apart unless told
    // otherwise.
    void Print(const std::string& line, int copies = 1, std::chrono::milliseconds apart = 16ms)
    {
        for (int i = 0; i < copies; ++i) {
            now += apart;
            stream << line << std::endl;
        }
    }

    std::chrono::steady_clock::time_point now;
    std::ostringstream out;
    // Members are built in declaration order, so out must exist before its buffer goes to limit,
    // and stream must come after limit.
    RepeatedLineLimit limit{out.rdbuf(), [this] { return now; }};
    std::ostream stream{&limit};
};

TEST_F(RepeatedLineLimitTest, AFloodIsCutToItsFirstCopiesAndCounts)
{
    Print("PhysicsSystem: Received nullptr", 12345);
    limit.Finish();
    // With 12345 copies, ten are shown, then one notice and counts at 100, 1000 and 10000, and
    // Finish writes the total with 12345 - 10 = 12335 not shown.
    EXPECT_EQ(out.str(),
              Lines("PhysicsSystem: Received nullptr", 10) +
                  "[Log] A repeated line; its next copies are counted, not shown: PhysicsSystem: "
                  "Received nullptr\n"
                  "[Log] A repeated line, written 100 times so far: PhysicsSystem: Received "
                  "nullptr\n"
                  "[Log] A repeated line, written 1000 times so far: PhysicsSystem: Received "
                  "nullptr\n"
                  "[Log] A repeated line, written 10000 times so far: PhysicsSystem: Received "
                  "nullptr\n"
                  "[Log] A repeated line, written 12345 times in all, 12335 not shown: "
                  "PhysicsSystem: Received nullptr\n");
}

TEST_F(RepeatedLineLimitTest, LinesTakenInTurnAreEachCountedOnTheirOwn)
{
    for (int i = 0; i < 20; ++i) {
        Print("a");
        Print("b");
    }
    Print("other");
    // a and b each reach their own eleventh copy, and the new line "other" passes without bringing
    // out a total for either.
    EXPECT_EQ(out.str(), Lines("a\nb", 10) +
                             "[Log] A repeated line; its next copies are counted, not shown: a\n"
                             "[Log] A repeated line; its next copies are counted, not shown: b\n"
                             "other\n");
}

TEST_F(RepeatedLineLimitTest, ALineThatPausesStartsAgainAfterItsTotal)
{
    Print("tick", 15);
    Print("tick", 1, 2s);
    Print("tick", 1, 2s);
    // After a 2 s gap the 16th copy first closes the run with its total, 15 - 10 = 5 not shown,
    // and is then shown like a new line.
    EXPECT_EQ(out.str(), Lines("tick", 10) +
                             "[Log] A repeated line; its next copies are counted, not shown: tick\n"
                             "[Log] A repeated line, written 15 times in all, 5 not shown: tick\n"
                             "tick\ntick\n");
}

TEST_F(RepeatedLineLimitTest, PiecesMakeOneLineAndALastPieceIsKept)
{
    for (int i = 0; i < 12; ++i) {
        // As std::cerr writes it: flushed after every piece.
        stream << "step " << std::flush << 7 << std::flush << "\n";
    }
    stream << "no end";
    // Finish writes the unterminated "no end" after the total.
    limit.Finish();
    EXPECT_EQ(out.str(),
              Lines("step 7", 10) +
                  "[Log] A repeated line; its next copies are counted, not shown: step 7\n"
                  "[Log] A repeated line, written 12 times in all, 2 not shown: step 7\n"
                  "no end");
}

TEST_F(RepeatedLineLimitTest, DifferentLinesAllPass)
{
    for (int i = 0; i < 200; ++i)
        Print("line " + std::to_string(i));
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(out.str(), expected);
}

} // namespace
} // namespace Vessin
