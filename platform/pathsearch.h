#pragma once
#include <functional>
#include <string>

namespace Vessin {

// Looks a program name up in a PATH value: the first entry whose file passes isExecutable.
// Only absolute entries count: an empty or relative entry would make the result depend on the
// working directory. A name holding '/' is never looked up. Returns the full path, or empty.
std::string SearchPath(const std::string& pathVariable, const std::string& name,
                       const std::function<bool(const std::string&)>& isExecutable);

} // namespace Vessin
