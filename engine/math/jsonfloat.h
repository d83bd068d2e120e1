#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace Vessin {

// Names the file that ReadJsonFloat and the other readers' warnings report from, for as long as
// the scope lives. Scopes nest; the innermost names the file. The scope keeps its own copy of the
// path.
class JsonFloatScope {
public:
    explicit JsonFloatScope(std::string path);
    ~JsonFloatScope();
    JsonFloatScope(const JsonFloatScope&) = delete;
    JsonFloatScope& operator=(const JsonFloatScope&) = delete;

private:
    std::string mPath;
    const std::string* mOuter;
};

// The file the innermost scope names, or "(no file)" outside every scope.
const std::string& JsonScopeFile();

// The float a number read from a file stands for: true when it is one, that is when it is finite
// and rounds to a finite float. The shortest text of the largest float, 3.4028235e+38, lies just
// above it and still rounds to it.
bool ReadsAsFloat(double value, float& read);

// Reads a JSON number (or boolean) into a float as the JSON library does, except that a value
// that is not finite as a float (1e308, say) is reported with the file and the key and read as
// 0, as the writer saves it. Other types throw the library's type error.
float ReadJsonFloat(const nlohmann::json& number, const std::string& key);

} // namespace Vessin
