// audio/: the audio system, sound sources and our sound layer in sound/.
// Includes engine/ and objects/; never editor/.
#pragma once
#include "audio/sound.h"
#include "audio/sound/soundsystem.h"
#include "engine/isystem.h"
#include "engine/memory/poolallocator.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class DirectoryNode;
struct EditorStop;
struct OnSceneTransition;
namespace FileSystemEvents {
struct FileCreateEvent;
struct FileDeleteEvent;
struct FileRenameEvent;
} // namespace FileSystemEvents

// The settings file that scripts load and save.
extern const std::string AudioConfigPath;
// The names of the channel groups, by ChannelGroupId.
extern const std::string ChannelGroupNames[3];

// Sound effects and music on three channel groups (BGM and SFX under MASTER), a table of every
// sound file under the resource folder, volumes, pause, mute and the settings file.
class AudioSystem : public ISystem {
public:
    enum ChannelGroupId { BGM = 0, SFX = 1, MASTER = 2 };
    static constexpr std::size_t kMaxSounds = 500;
    static constexpr std::size_t kSoundBlockBytes = 48;
    static_assert(sizeof(Sound) <= kSoundBlockBytes, "a sound record fits its pool block");

    // Sound output through the engine's platform.
    AudioSystem();
    // Sound output through the given opener (tests pass one that gives none: silent output).
    explicit AudioSystem(SoundSystem::DeviceOpener openDevice);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Starts our sound layer, makes the groups, loads every sound file and subscribes to the
    // scene-change, editor-stop and file events.
    void Init() override;
    // Keeps the layer current (advances silent output by dt).
    void Update(float dt) override;
    // Releases every sound and closes the layer.
    void Shutdown() override;

    // Loads every file below the folder with an accepted extension, extension by extension in
    // list order, each folder's own files before its sub-folders'.
    void LoadSounds(const DirectoryNode& root);
    // Registers one file under its name without extension; the first file of a name wins.
    // Null when the file cannot be decoded (reported) or the table is full.
    Sound* LoadSound(DirectoryNode* node);
    void OnFileCreate(const FileSystemEvents::FileCreateEvent& event);
    void OnFileDelete(const FileSystemEvents::FileDeleteEvent& event);
    void OnFileRename(const FileSystemEvents::FileRenameEvent& event);

    // Effects on SFX. A negative volume means full volume. With loop set the result is an index
    // for LoopStop, otherwise -1; -1 also when the name is unknown.
    int PlaySound(const std::string& name);
    int PlaySound(const std::string& name, float volume);
    int PlaySound(const std::string& name, bool loop);
    int PlaySound(const std::string& name, float volume, bool loop);
    // Plays the effect count times in a row (0: endlessly, untracked); -1.
    int PlaySoundFor(const std::string& name, int count);
    int PlaySoundFor(const std::string& name, float volume, int count);
    // Streams the named sound as looping music on BGM, replacing the music before it. The
    // number of music channels minus one (0), or -1 on failure.
    int PlayBGM(const std::string& name);
    int PlayBGM(const std::string& name, float volume);
    bool LoopStop(int index);
    bool PauseBGM();
    // Resumes paused music, or restarts stopped music from its start at full volume.
    bool ContinueBGM();
    bool StopBGM();
    void OnEditorStop(const EditorStop& event);
    void OnSceneTransition(const OnSceneTransition& event);

    // Volumes are clamped to [0, 1]; a volume that is not a finite number is refused.
    void SetMasterVolume(float volume);
    void SetSFXVolume(float volume);
    void SetBGMVolume(float volume);
    float GetMasterVolume() const { return mMasterVolume; }
    float GetBGMVolume() const { return mBGMVolume; }
    float GetSFXVolume() const { return mSFXVolume; }
    void PauseAllSounds();
    void UnpauseAllSounds();
    void MuteAllSounds();
    void UnmuteAllSounds();
    void StopAllSounds();
    // Applies the settings file. A missing file resets the volumes; a broken one is reported and
    // keeps them. A value of the wrong type stops the load: its message is returned for the
    // calling script to raise (empty otherwise).
    std::string LoadSoundConfig();
    // Writes the volumes and the muted flag to the settings file, replacing it atomically.
    void SaveSoundConfig();

    // The sound pool's block (see Lua::KeepsBytes); a system made by a script is never started,
    // so it loads no sounds.
    std::size_t KeptBytes() const { return kMaxSounds * kSoundBlockBytes; }

    PoolAllocator mSoundPool{kMaxSounds * kSoundBlockBytes, kSoundBlockBytes};
    float mMasterVolume = 1.0f;
    float mBGMVolume = 1.0f;
    float mSFXVolume = 1.0f;
    bool mMuted = false;
    std::unique_ptr<SoundSystem> mSystem;
    SoundHandle mBGMStream;
    ChannelHandle mBGMChannel;
    std::vector<std::string> SoundExtensions{".wav", ".WAV", ".ogg"};
    std::vector<ChannelHandle> LoopingChannels;
    std::map<std::string, Sound*> SoundTable;
    GroupHandle mChannelGroups[3];

private:
    // Runs the call on the layer's mixer; NoSystem when the layer was never started.
    template <class F> SoundResult Call(F&& call)
    {
        if (!mSystem)
            return SoundResult::NoSystem;
        return mSystem->Access(std::forward<F>(call));
    }
    // Whether files with that extension (dot included) are sounds; compared exactly.
    bool Accepts(const std::string& extension) const;
    Sound* Find(const std::string& name, const char* kind);
    // Plays the sound on SFX, paused, then sets its volume and unpauses it.
    ChannelHandle StartEffect(const Sound& sound, float volume, const char* playFailed);
    int PlayLoopForm(const std::string& name, float volume, bool loop, const char* loopError);
    int PlayCounted(const std::string& name, float volume, int count);
    int PlayMusic(const std::string& name, float volume);
    // Starts the music stream on BGM into the music channel.
    SoundResult StartMusic(float volume);
    // Whether the music channel exists and has not ended.
    bool MusicChannelValid();
    // Sets a group's volume, printing the failure message when one is given.
    void SetGroupVolume(ChannelGroupId group, float volume, const char* failure);
    // Calls the group operation on MASTER and prints the failure message.
    template <class F> void OnMaster(F&& call, const char* failure);
    void ReleaseSound(Sound* record);
    void ReleaseAllSounds();
    // The JSON keys of the settings file applied in their order; throws the JSON type errors.
    void ApplySoundConfig(const nlohmann::json& settings);

    SoundSystem::DeviceOpener mOpenDevice;
};

} // namespace Vessin
