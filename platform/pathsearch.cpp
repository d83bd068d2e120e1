/*
 * Splits a PATH value on ':' and tries each absolute entry in order, returning the first candidate
 * the caller's isExecutable accepts.
 */
#include "platform/pathsearch.h"

namespace Vessin {

std::string SearchPath(const std::string& pathVariable, const std::string& name,
                       const std::function<bool(const std::string&)>& isExecutable)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    size_t start = 0;
    // The <= lets the text after the last colon be visited; "/bin:" yields "/bin" and then an
    // empty entry, which is skipped.
    while (start <= pathVariable.size()) {
        size_t end = pathVariable.find(':', start);
        if (end == std::string::npos)
            end = pathVariable.size();
        std::string entry = pathVariable.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/') {
            // A slash is added only when missing, so "/usr/bin" and "/usr/bin/" both give
            // "/usr/bin/name".
            if (entry.back() != '/')
                entry += '/';
            std::string candidate = entry + name;
            if (isExecutable(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace Vessin
