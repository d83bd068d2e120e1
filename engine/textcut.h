#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Cutting a long text down for keeping or printing.

namespace Vessin {

// The text whole when it holds at most maxBytes; otherwise its first and last maxBytes / 2 bytes
// around a line saying how many were left out, so that a message keeps its head and the
// traceback at its end.
std::string CutMiddle(std::string_view text, std::size_t maxBytes);

} // namespace Vessin
