/*
 * Lists each animation data set of the engine's animation system as a collapsible tree node,
 * showing its texture, its atlas and the frame count and rate of each of its sequences.
 */
#include "editor/editoranimationtool.h"

#include "engine/engine.h"
#include "graphics/animationsystem.h"

#include <imgui.h>

namespace Vessin {

EditorAnimationTool::EditorAnimationTool()
    : EditorWindow("Animation Tool", 0, EDITOR_WINDOW_NONE, DOCK_NONE, false)
{
}

void EditorAnimationTool::Draw()
{
    // Without an animation system there is nothing to list, so the window stays empty.
    if (!gEngine->mAnimationSystem)
        return;
    for (auto& [name, data] : gEngine->mAnimationSystem->mAnimations) {
        // A closed node is skipped, and only an opened node is popped.
        if (!ImGui::TreeNode(name.c_str()))
            continue;
        ImGui::Text("Texture: %s", data.mTexture.c_str());
        ImGui::Text("Atlas: %s", data.mAtlas.c_str());
        for (const auto& [sequenceName, sequence] : data.mSequences)
            ImGui::BulletText("%s: %zu frames at %.1f fps", sequenceName.c_str(),
                              sequence.frames.size(), sequence.fps);
        ImGui::TreePop();
    }
}

} // namespace Vessin
