/*
 * Reads ".atlas" files into sequences of animation frames and keeps them in step with file events.
 * Init loads every atlas found and then subscribes. LoadAtlas splits a file's text at each '}'
 * into records, and AtlasRecord pulls a frame name and four numbers from each by text search.
 * Records that read cleanly are appended to the sequence named after their frame. Rename and
 * delete events find an atlas by its name up to ".atlas", and create events load a new file.
 */
#include "graphics/textureatlasmanager.h"

#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/files/datafile.h"
#include "engine/files/directorynode.h"
#include "engine/files/filesystem.h"

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vessin {

namespace {

const std::string kAtlasExtension = ".atlas";
const std::string kFilenameMarker = "\"Filename\": ";

// The name up to and with its first ".atlas"; empty when it has none.
std::string AtlasKey(const std::string& name)
{
    const size_t at = name.find(kAtlasExtension);
    // Worked: "hero.atlas.bak" gives "hero.atlas", while "hero.png" gives the empty string, which
    // the event handlers take as not an atlas.
    return at == std::string::npos ? "" : name.substr(0, at + kAtlasExtension.size());
}

// One record: the text up to a '}'. Markers it lacks give 0 and the empty name.
class AtlasRecord {
public:
    AtlasRecord(std::string text, const std::string& path) : mText(std::move(text)), mPath(path) {}

    // False, after a report, when a value is not a number or the file name has no ".png".
    bool Read()
    {
        // Width is searched for only after the file-name marker; Height, u and v are searched from
        // the start of the record.
        const size_t fileAt = mText.find(kFilenameMarker);
        // A record without a file-name marker still reads its numbers and keeps the empty name.
        if (fileAt != std::string::npos && !ReadName(fileAt))
            return false;
        // Without a file name there is no width.
        return (fileAt == std::string::npos || ReadNumber("\"Width\": ", ',', fileAt, frame.w)) &&
               ReadNumber("\"Height\": ", ',', 0, frame.h) &&
               ReadNumber("\"u\": ", ',', 0, frame.u) && ReadNumber("\"v\": ", '\n', 0, frame.v);
    }

    std::string name;
    AnimationFrame frame;

private:
    // The text after the opening quote up to ".png" (else ".PNG"), less a last digit, blank or
    // punctuation mark: walk1.png and walk2.png both name walk.
    bool ReadName(size_t fileAt)
    {
        const size_t quote = mText.find('"', fileAt + kFilenameMarker.size());
        // A marker with no quote after it puts start at the text's end, so no extension is found
        // and the record is skipped.
        const size_t start = quote == std::string::npos ? mText.size() : quote + 1;
        size_t extension = mText.find(".png", start);
        if (extension == std::string::npos)
            extension = mText.find(".PNG", start);
        // extension equal to start means the name is only ".png", which would leave nothing to
        // trim.
        if (extension == std::string::npos || extension == start) {
            std::cout << "[Texture Atlas][ERROR] A file name without \".png\" or without a stem; "
                         "record skipped in "
                      << mPath << std::endl;
            return false;
        }
        name = mText.substr(start, extension - start);
        // Worked: "walk1" loses the 1 and "walk" keeps its k. Only one character is dropped, so
        // "walk12" gives "walk1".
        if (static_cast<signed char>(name.back()) < 'A')
            name.pop_back();
        return true;
    }

    bool ReadNumber(const std::string& marker, char stop, size_t from, float& value)
    {
        const size_t at = mText.find(marker, from);
        // A missing marker leaves the value untouched and is not an error.
        if (at == std::string::npos)
            return true;
        const size_t start = at + marker.size();
        const size_t end = mText.find(stop, start);
        const std::string text =
            mText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        try {
            // std::stof throws invalid_argument or out_of_range, both logic_errors. It also
            // accepts "inf" and "nan", which the finiteness test turns away.
            value = std::stof(text);
            if (std::isfinite(value))
                return true;
        } catch (const std::logic_error&) {
        }
        std::cout << "[Texture Atlas][ERROR] Not a number : " << text << " ; record skipped in "
                  << mPath << std::endl;
        return false;
    }

    const std::string mText;
    // A reference, so the record must not outlive the path string it was given; in LoadAtlas that
    // is the file node's path.
    const std::string& mPath;
};

} // namespace

void TextureAtlasManager::Init()
{
    // Without an engine, nothing is loaded and no events are subscribed.
    if (!gEngine)
        return;
    if (gEngine->mFileSystem && gEngine->mFileSystem->mRoot) {
        std::vector<DirectoryNode*> files;
        gEngine->mFileSystem->mRoot->CollectFilesWithExtension(kAtlasExtension, files);
        for (DirectoryNode* file : files)
            LoadAtlas(file);
    }
    if (gEngine->mEventManager) {
        gEngine->mEventManager->Subscribe(this, &TextureAtlasManager::OnFileCreate);
        gEngine->mEventManager->Subscribe(this, &TextureAtlasManager::OnFileRename);
        gEngine->mEventManager->Subscribe(this, &TextureAtlasManager::OnFileDelete);
    }
}

void TextureAtlasManager::LoadAtlas(DirectoryNode* file)
{
    if (!file)
        return;
    // The first file loaded under a name wins. Later ones are reported and not read.
    if (mAtlases.count(file->name)) {
        AssertReport(AssertSites::kTwoAtlasFiles, "There are two atlas files with the same name.");
        return;
    }
    SequenceMap sequences;
    std::string text;
    std::string error;
    if (ReadDataFile(file->fullPath, text, error)) {
        size_t start = 0;
        // Worked: in "{a}\n{b}" the first record is "{a", and start moves past the newline to
        // "{b". Text after the last '}' forms no record.
        for (size_t end = text.find('}'); end != std::string::npos; end = text.find('}', start)) {
            AtlasRecord record(text.substr(start, end - start), file->fullPath);
            // The rest of the line after the '}' is not part of any record.
            const size_t lineEnd = text.find('\n', end);
            start = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
            // A new name starts a sequence at 24 frames per second.
            if (record.Read())
                sequences[record.name].frames.push_back(record.frame);
        }
    }
    // Stored even when empty, so an unreadable file still claims its name against duplicates.
    mAtlases[file->name] = std::move(sequences);
}

void TextureAtlasManager::OnFileCreate(const FileSystemEvents::FileCreateEvent& event)
{
    // GetExtension must equal ".atlas" exactly, while rename and delete accept any name that
    // contains it.
    if (event.node && event.node->GetExtension() == kAtlasExtension)
        LoadAtlas(event.node);
}

void TextureAtlasManager::OnFileRename(const FileSystemEvents::FileRenameEvent& event)
{
    const std::string oldKey = AtlasKey(event.oldName);
    const std::string newKey = AtlasKey(event.newName);
    if (oldKey.empty() || newKey.empty())
        return;
    auto found = mAtlases.find(oldKey);
    if (found == mAtlases.end()) {
        std::cout << "Cannot find Atlas file to rename" << std::endl;
        return;
    }
    SequenceMap sequences = std::move(found->second);
    mAtlases.erase(found);
    // operator[] replaces an atlas already stored under the new key.
    mAtlases[newKey] = std::move(sequences);
}

void TextureAtlasManager::OnFileDelete(const FileSystemEvents::FileDeleteEvent& event)
{
    const std::string key = AtlasKey(event.name);
    if (key.empty())
        return;
    // For a map, erase returns 0 or 1, the number of entries removed.
    if (!mAtlases.erase(key))
        std::cout << "Cannot find Atlas file to remove" << std::endl;
}

} // namespace Vessin
