#pragma once
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Fixture scenes for black-box script runs, and the reading of what the scripts printed.

namespace Vessin {

// A scene object with a transform and the given scripts.
inline std::string SceneObject(const std::string& name, const std::vector<std::string>& scripts)
{
    std::string behaviors;
    for (const std::string& script : scripts) {
        behaviors += std::string(behaviors.empty() ? "" : ", ") + R"({"Name": ")" + name +
                     R"(", "Script": ")" + script + R"("})";
    }
    return R"({"Name": ")" + name + R"(", "Tag": "", "Prefab": "",
        "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
        "Behaviors": {"Script": [)" +
           behaviors + "]}}";
}

// A scene object as SceneObject makes it, with more components beside its transform.
inline std::string WithComponents(std::string object, const std::string& components)
{
    const std::string at = R"("Components": {)";
    return object.insert(object.find(at) + at.size(), components + ", ");
}

// An "AI_State" component with the (state name, script path) pairs in order.
inline std::string AIState(const std::vector<std::pair<std::string, std::string>>& states)
{
    std::string pairs;
    for (const auto& [name, path] : states) {
        pairs += std::string(pairs.empty() ? "" : ", ") + R"({"first": ")" + name +
                 R"(", "second": ")" + path + R"("})";
    }
    return R"("AI_State": {"Enabled": true, "state_map": [)" + pairs + "]}";
}

inline std::string Scene(const std::vector<std::string>& objects)
{
    std::string text = R"({"Scene": [)";
    for (std::size_t i = 0; i < objects.size(); ++i)
        text += (i ? ", " : "") + objects[i];
    return text + "]}";
}

// A script of tests/fixtures/scripts/.
inline std::string FixtureScript(const std::string& name)
{
    std::ifstream file(std::string(VESSIN_FIXTURES_DIR) + "/scripts/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the game on the fixture start scene until a script ends it.
inline std::string RunScripts(BlackBoxRun& run)
{
    run.Start();
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    return run.Output();
}

// The output lines that begin with one of the prefixes, in order.
inline std::vector<std::string> LinesStartingWith(const std::string& output,
                                                  const std::vector<std::string>& prefixes)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        for (const std::string& prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

} // namespace Vessin
