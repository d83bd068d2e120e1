#pragma once
#include <cstddef>
#include <functional>

// Running a body of code on a stack larger than the process's default.

namespace Vessin {

// Scripts may recurse through the Lua library's C functions (string.gsub, table.sort, print)
// until the Lua stack's own limit raises "stack overflow"; that takes tens of megabytes of machine
// stack, far more than the usual 8 MB. Only the pages it touches are ever committed.
constexpr std::size_t kLargeStackBytes = std::size_t(256) << 20;

// Runs body on a thread of its own with a stack of the given size and waits for it; the calling
// thread does nothing meanwhile, so the program still runs one thread of its own at a time, and
// blocks every signal, so that a signal sent to the process is handled on the body's thread.
// Returns what body returned. When no such thread can be made, body runs on the calling thread.
int RunOnLargeStack(std::size_t stackBytes, const std::function<int()>& body);

} // namespace Vessin
