#pragma once
#include <array>

namespace Vessin {
namespace Math {

// Nine floats row by row: row r, column c at index 3r + c.
using Matrix3x3 = std::array<float, 9>;

// The inverse of m, or m itself when it is (nearly) singular.
Matrix3x3 Inverse3x3(const Matrix3x3& m);
// a := a x b, a on the left; returns a.
Matrix3x3& Multiply3x3(Matrix3x3& a, const Matrix3x3& b);

} // namespace Math
} // namespace Vessin
