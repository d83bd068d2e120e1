#include "graphics/animationdata.h"

#include "engine/files/datafile.h"
#include "engine/files/directorynode.h"
#include "engine/files/jsonfile.h"
#include "engine/math/jsonfloat.h"

#include <iostream>

namespace Vessin {

namespace {

void ReportLoadError(const std::string& title, const std::string& path, const std::string& what)
{
    std::cout << "[Animation Data][Serialization][ERROR] " << title << "\n"
              << "File is : " << path << "\n"
              << "\tException Message:\n"
              << "\t" << what << std::endl;
}

// A name that stays a single file inside its folder.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

void AnimationData::Load(DirectoryNode* file)
{
    // The atlas keeps its value.
    mName.clear();
    mTexture.clear();
    mSequences.clear();
    mFile = nullptr;
    if (!file)
        return;
    nlohmann::json data;
    std::string error;
    if (!ReadJsonFile(file->fullPath, data, error)) {
        ReportLoadError("JSON Parse Error! File is Invalid or Corrupted!", file->fullPath, error);
        return;
    }
    try {
        const JsonFloatScope floatsFrom(file->fullPath);
        Read(data);
    } catch (const nlohmann::json::out_of_range& exception) {
        ReportLoadError("Deserialization Error! Out of Range!", file->fullPath, exception.what());
        return;
    } catch (...) {
        std::cout << "[Animation Data][Serialization][ERROR] Unknown Error..." << std::endl;
        return;
    }
    mFile = file;
}

// Sequences are read whole before any is taken, so a failing one leaves the data set without any.
void AnimationData::Read(const nlohmann::json& data)
{
    // Anything but an object is an error, so such a file is never written over.
    data.get_ref<const nlohmann::json::object_t&>();
    if (data.contains("Data Name"))
        mName = data.at("Data Name").get<std::string>();
    if (data.contains("Texture"))
        mTexture = data.at("Texture").get<std::string>();
    if (data.contains("Atlas"))
        mAtlas = data.at("Atlas").get<std::string>();
    if (data.contains("Sequences"))
        for (auto& [name, sequence] : ReadSequenceMap(data.at("Sequences")))
            mSequences[name] = sequence;
}

void AnimationData::Save() const
{
    if (!mFile)
        return;
    const std::string path = SavePath();
    if (path.empty())
        return;
    nlohmann::json sequences = nlohmann::json::object();
    for (const auto& [name, sequence] : mSequences)
        sequences[name] = sequence.Serialize();
    WriteJsonFile(
        path,
        {{"Atlas", mAtlas}, {"Data Name", mName}, {"Sequences", sequences}, {"Texture", mTexture}});
}

std::string AnimationData::SavePath() const
{
    if (mFile->isFile == 1)
        return mFile->fullPath;
    // The name becomes a path here: it must not leave the folder.
    if (!IsPlainFileName(mName)) {
        std::cout << "[Animation Data][ERROR] Data Name is not a plain file name; not saved : "
                  << mName << std::endl;
        return "";
    }
    return mFile->fullPath + "/" + mName;
}

AnimationSequence* AnimationData::FindSequence(const std::string& name)
{
    auto found = mSequences.find(name);
    return found == mSequences.end() ? nullptr : &found->second;
}

} // namespace Vessin
