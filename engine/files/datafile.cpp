#include "engine/files/datafile.h"

#include "engine/files/regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Vessin {

namespace {

// The deepest nesting of arrays and objects, counted outside strings; stops early past the limit.
int NestingDepth(const std::string& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool ReadDataFile(const std::string& path, std::string& contents, std::string& error, Reach reach)
{
    contents.clear();
    RegularFile file;
    if (file.Open(path, O_RDONLY, error, reach) != RegularFile::Result::Opened)
        return false;
    if (static_cast<std::size_t>(file.Size()) > kMaxDataFileBytes) {
        error = "is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
        return false;
    }
    contents.resize(static_cast<std::size_t>(file.Size()));
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t got = read(file.Descriptor(), &contents[done], contents.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            contents.clear();
            return false;
        }
        if (got == 0)
            break; // the file shrank while being read
        done += static_cast<std::size_t>(got);
    }
    contents.resize(done);
    return true;
}

bool ParseJsonText(const std::string& text, nlohmann::json& value, std::string& error)
{
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    try {
        value = nlohmann::json::parse(text);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

bool ReadJsonFile(const std::string& path, nlohmann::json& value, std::string& error, Reach reach)
{
    std::string text;
    return ReadDataFile(path, text, error, reach) && ParseJsonText(text, value, error);
}

} // namespace Vessin
