#include "editor/commandcalls.h"

#include "editor/editorcommandsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"

#include <imgui.h>

#include <cstring>

namespace Vessin {
namespace CommandCalls {

HistorySlots ReadHistorySlots(EditorCommandSystem&)
{
    return {};
}

void WriteHistorySlots(EditorCommandSystem&, const HistorySlots&) {}

void ClearHistory(CommandHistory*) {}

std::size_t HistoryDepth(const CommandHistory*)
{
    return 0;
}

std::size_t UndoCount(const EditorCommandSystem&)
{
    return 0;
}

std::size_t RedoCount(const EditorCommandSystem&)
{
    return 0;
}

bool HasCopiedObjects(const EditorCommandSystem&)
{
    return false;
}

void Copy(EditorCommandSystem&) {}

void Paste(EditorCommandSystem&) {}

void RemoveGameObjects(EditorCommandSystem&, const std::vector<int>& ids)
{
    Scene& live = gEngine->mFactory->GetLiveScene();
    for (int id : ids) {
        const GameObject* object = live.GetObjectHolder().Get(id);
        if (object && object->mActive)
            live.RemoveGameObject(id);
    }
}

bool EditText(const char* label, std::string& value)
{
    char buffer[128] = {};
    std::strncpy(buffer, value.c_str(), sizeof(buffer) - 1);
    if (!ImGui::InputText(label, buffer, sizeof(buffer)))
        return false;
    value = buffer;
    return true;
}

void StartGroup(EditorCommandSystem&) {}

void EndGroup(EditorCommandSystem&) {}

} // namespace CommandCalls
} // namespace Vessin
