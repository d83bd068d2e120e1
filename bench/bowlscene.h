#pragma once
#include <cmath>
#include <vector>

// The scene both physics benchmarks build, and the tests of the broad phase replay: dynamic unit
// boxes and circles (diameter 1) in a grid above a static bowl of a floor and two walls leaning
// outwards, under gravity (0, -2).
namespace BowlScene {

struct Piece {
    bool box; // a unit box, else a circle of diameter 1
    float x, y;
};

struct Wall {
    float x, y, width, height, degrees;
};

constexpr float kGravity = -2.0f;
constexpr float kStep = 0.016666668f;
constexpr int kSteps = 600;
constexpr float kSpacing = 1.2f;

inline int Columns(int bodies)
{
    return static_cast<int>(std::ceil(std::sqrt(bodies * 0.8)));
}

inline float HalfWidth(int bodies)
{
    return Columns(bodies) * kSpacing * 0.5f + 3.0f;
}

inline std::vector<Wall> Walls(int bodies)
{
    const float half = HalfWidth(bodies);
    const float height = 20.0f + bodies / Columns(bodies) * kSpacing;
    return {{0.0f, -0.5f, 2.0f * half + 4.0f, 1.0f, 0.0f},
            {-half - 1.0f, height * 0.5f, 1.0f, height, -10.0f},
            {half + 1.0f, height * 0.5f, 1.0f, height, 10.0f}};
}

// Alternating boxes and circles, row by row from just above the floor.
inline std::vector<Piece> Pieces(int bodies)
{
    const int columns = Columns(bodies);
    const float left = -(columns - 1) * kSpacing * 0.5f;
    std::vector<Piece> pieces;
    for (int i = 0; i < bodies; ++i)
        pieces.push_back(
            {i % 2 == 0, left + (i % columns) * kSpacing, 2.0f + (i / columns) * kSpacing});
    return pieces;
}

} // namespace BowlScene
