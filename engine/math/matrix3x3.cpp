/*
 * Inverts and multiplies row-major 3x3 matrices stored as nine floats, with each entry at index 3
 * * row + column.
 */
#include "engine/math/matrix3x3.h"

#include <cmath>

namespace Vessin {
namespace Math {

namespace {

constexpr float kSingularDeterminant = 1.1920929e-7f;

float At(const Matrix3x3& m, int row, int column)
{
    return m[3 * row + column];
}

// The determinant of m without the given row and column.
float Minor(const Matrix3x3& m, int row, int column)
{
    // Picks the two rows that remain: row 1 leaves rows 0 and 2, and row 0 leaves rows 1 and 2.
    const int r0 = row == 0 ? 1 : 0;
    const int r1 = row == 2 ? 1 : 2;
    const int c0 = column == 0 ? 1 : 0;
    const int c1 = column == 2 ? 1 : 2;
    return At(m, r0, c0) * At(m, r1, c1) - At(m, r0, c1) * At(m, r1, c0);
}

} // namespace

Matrix3x3 Inverse3x3(const Matrix3x3& m)
{
    const float det = At(m, 0, 0) * (At(m, 1, 1) * At(m, 2, 2) - At(m, 1, 2) * At(m, 2, 1)) +
                      At(m, 0, 1) * (At(m, 1, 2) * At(m, 2, 0) - At(m, 1, 0) * At(m, 2, 2)) +
                      At(m, 0, 2) * (At(m, 1, 0) * At(m, 2, 1) - At(m, 1, 1) * At(m, 2, 0));
    // A determinant this close to zero returns the input unchanged rather than an inverse.
    if (std::fabs(det) < kSingularDeterminant)
        return m;
    Matrix3x3 inverse{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The minor is taken at (c, r), which transposes the cofactors into the adjugate;
            // dividing that by det gives the inverse.
            const float cofactor = (r + c) % 2 == 0 ? Minor(m, c, r) : -Minor(m, c, r);
            inverse[3 * r + c] = cofactor / det;
        }
    }
    return inverse;
}

Matrix3x3& Multiply3x3(Matrix3x3& a, const Matrix3x3& b)
{
    // The product goes into a temporary first, since a is read for every entry and b may be a
    // itself.
    Matrix3x3 result{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            result[3 * r + c] =
                (At(a, r, 0) * At(b, 0, c) + At(a, r, 1) * At(b, 1, c)) + At(a, r, 2) * At(b, 2, c);
    }
    a = result;
    return a;
}

} // namespace Math
} // namespace Vessin
