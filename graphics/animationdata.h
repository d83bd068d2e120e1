#pragma once
#include "graphics/animationsequence.h"

#include <string>

namespace Vessin {

class DirectoryNode;

// A named sprite sheet texture with its named sequences, read from and written back to a ".anim"
// file: {"Atlas", "Data Name", "Sequences", "Texture"}.
class AnimationData {
public:
    // Fills the data set from the file. Every error is reported and absorbed; the data set then
    // keeps what was read before it, no sequences and no file, so it is never written back.
    void Load(DirectoryNode* file);
    // Writes the data set to its file, replacing it. A data set without a file is not written. A
    // folder as the file means the data set is written into it under its name, which must then
    // be a plain file name.
    void Save() const;
    // The sequence of exactly that name, or null.
    AnimationSequence* FindSequence(const std::string& name);

    // The resource-tree node it was read from; not owned.
    DirectoryNode* mFile = nullptr;
    std::string mName;
    std::string mAtlas;
    std::string mTexture = "editor_no_texture";
    SequenceMap mSequences;

private:
    void Read(const nlohmann::json& data);
    // The path Save writes to; empty when the name cannot be used there (reported).
    std::string SavePath() const;
};

} // namespace Vessin
