#pragma once
#include "editorfixture.h"

#include "editor/displaygameobject.h"
#include "engine/assertreport.h"

#include <ostream>
#include <string>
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

// Chooses "Remove Component (Cannot Undo!)" on the panel of the object's script of that name: the
// inspector takes the script off once its loop over the panels is done. Needs a GUI context.
inline void RemoveScriptFromPanel(GameObject& object, const std::string& name)
{
    DisplayGameObject::Instance().Inspect(object.mID);
    DisplayGameObject::RemoveBehaviorsAfterLoop(object, name);
    ImGui::NewFrame();
    ImGui::Begin("Inspector");
    DisplayGameObject::Instance().Display();
    ImGui::End();
    ImGui::Render();
}

// Puts the object under another (-1: none) as the game's "Transform" parent does: the parent's list
// of children and the child's parent together.
inline void LinkAsTheGameDoes(GameObject& child, int32_t parentId)
{
    if (parentId != -1)
        if (GameObject* parent = child.mScene->GetObjectHolder().Get(parentId))
            parent->AddChild(child.mID);
    child.SetParent(parentId);
}

// An editor-mode engine in a folder of its own, with its command system at hand and the
// assertion reports collected.
class CommandFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        SetAssertHandler([this](const std::string& file, int line, const std::string& message) {
            reports.push_back({file, line, message});
        });
    }

public:
    EditorCommandSystem& Commands() { return editor->commandSystem; }
    using EditorFixture::Live;
    GameObject* Object(int32_t id) { return Live().GetObjectHolder().Get(id); }

    // A root object of the live scene with that name and a transform; its id.
    int32_t MakeObject(const std::string& name)
    {
        const int32_t id = Live().CreateGameObject();
        Object(id)->mName = name;
        Object(id)->AddComponent<TransformComponent>();
        return id;
    }

    std::vector<Report> reports;
};

} // namespace Vessin
