#pragma once
#include "../engine/enginefixture.h"

#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "objects/factory.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace Vessin {

// One assertion report as the handler received it.
struct Report {
    std::string file;
    int line;
    std::string message;
    bool operator==(const Report& other) const
    {
        return file == other.file && line == other.line && message == other.message;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Report& report)
{
    return out << report.file << ":" << report.line << " " << report.message;
}

// An editor-mode engine in a folder of its own, with its command system at hand and the
// assertion reports collected.
class CommandFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessin_commands_XXXXXX").string();
        folder = mkdtemp(pattern.data());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        commandLine = {"--editor"};
        EngineFixture::SetUp();
        editor = engine->mEditorSystem;
        SetAssertHandler([this](const std::string& file, int line, const std::string& message) {
            reports.push_back({file, line, message});
        });
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

public:
    EditorCommandSystem& Commands() { return editor->commandSystem; }
    Scene& Live() { return engine->mFactory->GetLiveScene(); }
    GameObject* Object(int32_t id) { return Live().GetObjectHolder().Get(id); }

    // A root object of the live scene with that name and a transform; its id.
    int32_t MakeObject(const std::string& name)
    {
        const int32_t id = Live().CreateGameObject();
        Object(id)->mName = name;
        Object(id)->AddComponent<TransformComponent>();
        return id;
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
    EditorSystem* editor = nullptr;
    std::vector<Report> reports;
};

} // namespace Vessin
