/*
 * Loads every sound file under the resource tree into a name-keyed table of pool-allocated
 * records, then plays them as effects on the SFX group or as streamed music on BGM. It also drives
 * volumes, pause, mute and the settings file. Init must run first: it builds the sound layer,
 * creates the three groups with BGM and SFX nested under MASTER, and subscribes to file, scene and
 * editor events. Until then, and after Shutdown, every mixer call made through Call returns
 * NoSystem. File events keep the table in step with the disk by the name before the extension.
 * Looping effects are tracked by their index in LoopingChannels, which StopAllSounds, scene
 * transitions and editor stop empty.
 */
#include "audio/audiosystem.h"

#include "editor/editorevents.h"
#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/files/datafile.h"
#include "engine/files/directorynode.h"
#include "engine/files/filesystem.h"
#include "engine/files/jsonfile.h"
#include "engine/profilescope.h"
#include "objects/onscenetransition.h"
#include "platform/platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <new>

namespace Vessin {

const std::string AudioConfigPath = "config/audio_config.json";
// Indexed by ChannelGroupId, so this order must stay BGM = 0, SFX = 1, MASTER = 2.
const std::string ChannelGroupNames[3] = {"BGM", "SFX", "MASTER"};

namespace {

// Full volume for a negative argument; other values go to the layer as given.
float PlayVolume(float volume)
{
    return volume < 0.0f ? 1.0f : volume;
}

// Into [0, 1]; callers refuse non-finite volumes first.
float ClampVolume(float volume)
{
    return volume > 1.0f ? 1.0f : (volume < 0.0f ? 0.0f : volume);
}

// Prints which setter refused the value; NaN has to be caught here because ClampVolume passes NaN
// through unchanged, as both of its comparisons are false.
bool FiniteVolume(float volume, const char* setter)
{
    if (std::isfinite(volume))
        return true;
    std::cerr << "Audio: " << setter << " refused a volume that is not a finite number"
              << std::endl;
    return false;
}

// The name before its last '.', or empty when the name has no '.'.
std::string KeyOf(const std::string& name)
{
    // For "door.open.wav" this gives "door.open"; the delete and rename handlers look up the table
    // with it.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& name)
{
    // The extension with its dot, such as ".wav" from "door.open.wav", in the form Accepts
    // compares; empty without a dot.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

AudioSystem::AudioSystem()
    : mOpenDevice([](int rate, AudioPull pull) -> std::unique_ptr<AudioDevice> {
          // The default opener gives no device when there is no engine or platform.
          if (!gEngine || !gEngine->mPlatform)
              return nullptr;
          return gEngine->mPlatform->OpenAudioDevice(rate, std::move(pull));
      })
{
}

AudioSystem::AudioSystem(SoundSystem::DeviceOpener openDevice) : mOpenDevice(std::move(openDevice))
{
}

AudioSystem::~AudioSystem()
{
    // Returns any records still in the table even when Shutdown never ran; after Shutdown the
    // table is empty and this does nothing.
    ReleaseAllSounds();
}

void AudioSystem::Init()
{
    mSystem = std::make_unique<SoundSystem>(mOpenDevice);
    // Creates the groups in id order, so mChannelGroups[id] lines up with ChannelGroupNames[id].
    for (int id = BGM; id <= MASTER; ++id)
        mChannelGroups[id] = mSystem->Access(
            [id](Mixer& mixer) { return mixer.CreateGroup(ChannelGroupNames[id]); });
    // Nests BGM and SFX under MASTER, so MASTER's volume, pause, mute and stop reach both.
    for (ChannelGroupId id : {BGM, SFX})
        Call([&](Mixer& mixer) {
            return mixer.AddGroup(mChannelGroups[MASTER], mChannelGroups[id]);
        });
    // Starts every group at full volume; a null failure message keeps these calls quiet.
    for (ChannelGroupId id : {BGM, SFX, MASTER})
        SetGroupVolume(id, 1.0f, nullptr);

    // Sounds load only after the groups exist; with no file-system root the table starts empty.
    if (gEngine && gEngine->mFileSystem && gEngine->mFileSystem->mRoot)
        LoadSounds(*gEngine->mFileSystem->mRoot);

    // Editor stop comes from the editor's own event manager, the scene and file events from the
    // engine's.
    if (gEngine && gEngine->mEditorSystem && gEngine->mEditorSystem->eventManager)
        gEngine->mEditorSystem->eventManager->Subscribe(this, &AudioSystem::OnEditorStop);
    if (gEngine && gEngine->mEventManager) {
        EventManager& events = *gEngine->mEventManager;
        events.Subscribe(this, &AudioSystem::OnSceneTransition);
        events.Subscribe(this, &AudioSystem::OnFileCreate);
        events.Subscribe(this, &AudioSystem::OnFileDelete);
        events.Subscribe(this, &AudioSystem::OnFileRename);
    }
}

void AudioSystem::Update(float dt)
{
    ProfileScope scope("Audio System");
    // Update before Init or after Shutdown only logs and returns.
    if (!mSystem) {
        std::cout << "Fmod Update Error" << std::endl;
        return;
    }
    mSystem->Update(dt);
}

void AudioSystem::Shutdown()
{
    // Sounds are released while the layer still exists, because ReleaseSound goes through Call;
    // the music handles and loop list are cleared afterwards because they name objects of the
    // closed layer.
    ReleaseAllSounds();
    mSystem.reset();
    mBGMStream = SoundHandle{};
    mBGMChannel = ChannelHandle{};
    LoopingChannels.clear();
}

void AudioSystem::LoadSounds(const DirectoryNode& root)
{
    // With the list .wav, .WAV, .ogg, every .wav file loads before any .ogg, so of "door.wav" and
    // "door.ogg" the .wav one is kept.
    for (const std::string& extension : SoundExtensions) {
        std::vector<DirectoryNode*> files;
        root.CollectFilesWithExtension(extension, files);
        for (DirectoryNode* node : files)
            LoadSound(node);
    }
}

Sound* AudioSystem::LoadSound(DirectoryNode* node)
{
    if (!node)
        return nullptr;
    const std::string key = node->GetName(true);
    // A key already present returns its record unchanged, so loading a tree twice adds no
    // duplicates.
    auto found = SoundTable.find(key);
    if (found != SoundTable.end())
        return found->second;

    SoundHandle handle;
    // Preset message for when there is no layer to ask.
    std::string error = "the sound layer is not started";
    if (!mSystem || mSystem->CreateSound(node->fullPath, handle, error) != SoundResult::Ok) {
        std::cerr << "Audio: Loading Sound file: " << key << "failed\n"
                  << "Audio: " << error << std::endl;
        AssertReport(AssertSites::kSoundLoadFailed, "Audio: Loading sound file failed.");
        return nullptr;
    }
    // Records live in a fixed pool of kMaxSounds blocks; when it is full, the sound just decoded
    // is released again so the layer keeps no orphan.
    void* block = mSoundPool.Allocate(sizeof(Sound), alignof(Sound));
    if (!block) {
        AssertReport(AssertSites::kSoundPoolFull, "Sound run out of memeory. Increase size");
        Call([&](Mixer& mixer) { return mixer.Release(handle); });
        return nullptr;
    }
    // Placement new into the pool block, so ReleaseSound must run the destructor by hand before
    // returning the block.
    Sound* record = new (block) Sound{node, node->name, handle};
    SoundTable[key] = record;
    return record;
}

void AudioSystem::ReleaseSound(Sound* record)
{
    // Releasing the layer sound also stops its channels; the caller removes the table entry and
    // must not use the pointer afterwards.
    Call([&](Mixer& mixer) { return mixer.Release(record->sound); });
    record->~Sound();
    mSoundPool.Deallocate(record);
}

void AudioSystem::ReleaseAllSounds()
{
    // Every record is released before the map is cleared, since erasing inside this loop would
    // break the iteration.
    for (auto& entry : SoundTable)
        ReleaseSound(entry.second);
    SoundTable.clear();
}

bool AudioSystem::Accepts(const std::string& extension) const
{
    return std::find(SoundExtensions.begin(), SoundExtensions.end(), extension) !=
           SoundExtensions.end();
}

void AudioSystem::OnFileCreate(const FileSystemEvents::FileCreateEvent& event)
{
    if (!event.node)
        return;
    // Loads only exact accepted extensions; a name already in the table keeps its old record.
    if (Accepts(event.node->GetExtension()))
        LoadSound(event.node);
}

void AudioSystem::OnFileDelete(const FileSystemEvents::FileDeleteEvent& event)
{
    // Works from the deleted name alone: "hit.wav" gives extension ".wav" and key "hit". Other
    // extensions and unknown keys are ignored.
    if (!Accepts(ExtensionOf(event.name)))
        return;
    auto found = SoundTable.find(KeyOf(event.name));
    if (found == SoundTable.end())
        return;
    ReleaseSound(found->second);
    SoundTable.erase(found);
}

void AudioSystem::OnFileRename(const FileSystemEvents::FileRenameEvent& event)
{
    // The sound is reloaded from the record's node path before any key changes, so a failed reload
    // leaves the old sound playable under its old key. Renaming "hit.wav" to "hit2.wav" moves the
    // record from "hit" to "hit2"; renaming onto a taken key or a name without a dot releases the
    // fresh sound and leaves the record under "hit".
    if (!Accepts(ExtensionOf(event.oldName)))
        return;
    auto found = SoundTable.find(KeyOf(event.oldName));
    if (found == SoundTable.end() || !mSystem)
        return;
    Sound* record = found->second;
    SoundHandle reloaded;
    std::string error;
    if (mSystem->CreateSound(record->node->fullPath, reloaded, error) != SoundResult::Ok)
        return;
    const std::string newKey = KeyOf(event.newName);
    if (ExtensionOf(event.newName).empty() || SoundTable.count(newKey)) {
        Call([&](Mixer& mixer) { return mixer.Release(reloaded); });
        return;
    }
    // The old sound is released only after every check has passed, which also stops the channels
    // still playing it.
    Call([&](Mixer& mixer) { return mixer.Release(record->sound); });
    record->sound = reloaded;
    SoundTable.erase(found);
    SoundTable[newKey] = record;
}

Sound* AudioSystem::Find(const std::string& name, const char* kind)
{
    auto found = SoundTable.find(name);
    if (found != SoundTable.end())
        return found->second;
    // The kind ("SFX" or "BGM") and the name are logged on a miss; callers turn the null into -1.
    std::cerr << "Unable to find sound " << kind << " with name: " << name << std::endl;
    return nullptr;
}

ChannelHandle AudioSystem::StartEffect(const Sound& sound, float volume, const char* playFailed)
{
    ChannelHandle channel;
    // The effect is started paused so its volume is set before any frame is heard; a failed play
    // is only logged.
    if (Call([&](Mixer& mixer) {
            return mixer.Play(sound.sound, mChannelGroups[SFX], true, channel);
        }) != SoundResult::Ok)
        std::cerr << playFailed << std::endl;
    Call([&](Mixer& mixer) { return mixer.SetVolume(channel, PlayVolume(volume)); });
    Call([&](Mixer& mixer) { return mixer.SetPaused(channel, false); });
    return channel;
}

int AudioSystem::PlaySound(const std::string& name)
{
    return PlaySound(name, 1.0f);
}

int AudioSystem::PlaySound(const std::string& name, float volume)
{
    Sound* sound = Find(name, "SFX");
    if (!sound)
        return -1;
    // The mode is stored on the sound, so it is reset to Off here; otherwise a previous looping
    // play would carry over.
    Call([&](Mixer& mixer) { return mixer.SetMode(sound->sound, LoopMode::Off); });
    StartEffect(*sound, volume, "Audio: playSound failed.");
    // One-shot effects are not tracked, so there is no index to return.
    return -1;
}

int AudioSystem::PlaySound(const std::string& name, bool loop)
{
    return PlayLoopForm(name, 1.0f, loop, "Audio: PlaySound(name, loop) looping error.");
}

int AudioSystem::PlaySound(const std::string& name, float volume, bool loop)
{
    return PlayLoopForm(name, volume, loop, "Audio: PlaySound(name, volume, loop) looping error.");
}

int AudioSystem::PlayLoopForm(const std::string& name, float volume, bool loop,
                              const char* loopError)
{
    Sound* sound = Find(name, "SFX");
    if (!sound)
        return -1;
    SoundResult looping = SoundResult::Ok;
    if (loop) {
        // Normal mode with loop count -1 makes the channel repeat without end.
        Call([&](Mixer& mixer) { return mixer.SetMode(sound->sound, LoopMode::Normal); });
        looping = Call([&](Mixer& mixer) { return mixer.SetLoopCount(sound->sound, -1); });
    } else {
        looping = Call([&](Mixer& mixer) { return mixer.SetMode(sound->sound, LoopMode::Off); });
    }
    if (looping != SoundResult::Ok)
        std::cerr << loopError << std::endl;
    // The index is taken before the push, so it is the slot the new channel gets: with two loops
    // tracked, the third call returns 2.
    const int index = loop ? static_cast<int>(LoopingChannels.size()) : -1;
    const ChannelHandle channel = StartEffect(*sound, volume, "Audio: playSound failed.");
    // A null handle from a failed play is still pushed so later indices stay in step; LoopStop
    // refuses it.
    if (loop)
        LoopingChannels.push_back(channel);
    return index;
}

int AudioSystem::PlaySoundFor(const std::string& name, int count)
{
    return PlayCounted(name, 1.0f, count);
}

int AudioSystem::PlaySoundFor(const std::string& name, float volume, int count)
{
    return PlayCounted(name, volume, count);
}

int AudioSystem::PlayCounted(const std::string& name, float volume, int count)
{
    Sound* sound = Find(name, "SFX");
    if (!sound)
        return -1;
    Call([&](Mixer& mixer) { return mixer.SetMode(sound->sound, LoopMode::Normal); });
    // The layer counts repeats after the first pass, so count 3 becomes loop count 2, and count 0
    // becomes -1, which loops endlessly. A negative count gives a value the layer refuses; that is
    // only logged.
    if (Call([&](Mixer& mixer) { return mixer.SetLoopCount(sound->sound, count - 1); }) !=
        SoundResult::Ok)
        std::cerr << "Audio: PlaySound(name, volume, loop) looping error." << std::endl;
    StartEffect(*sound, volume, "Audio: playSound failed.");
    return -1;
}

int AudioSystem::PlayBGM(const std::string& name)
{
    return PlayMusic(name, 1.0f);
}

int AudioSystem::PlayBGM(const std::string& name, float volume)
{
    return PlayMusic(name, volume);
}

int AudioSystem::PlayMusic(const std::string& name, float volume)
{
    Sound* sound = Find(name, "BGM");
    if (!sound)
        return -1;
    // Music still playing is stopped first; once the channel has ended, MusicChannelValid is false
    // and nothing needs stopping.
    if (MusicChannelValid())
        Call([&](Mixer& mixer) { return mixer.Stop(mBGMChannel); });

    SoundHandle stream;
    std::string error = "the sound layer is not started";
    // If the new stream cannot open, the old stream is kept but its channel has already been
    // stopped.
    if (!mSystem ||
        mSystem->CreateStream(sound->node->fullPath, stream, error) != SoundResult::Ok) {
        std::cerr << "Audio: PlayBGM::createStream failed" << std::endl;
        return -1;
    }
    // The stream replaced goes now, not at shutdown.
    Call([&](Mixer& mixer) { return mixer.Release(mBGMStream); });
    mBGMStream = stream;

    if (StartMusic(volume) != SoundResult::Ok) {
        std::cerr << "Audio: PlayBGM::playSound failed" << std::endl;
        return -1;
    }
    // Counts the channels placed directly on BGM: after the stop above, usually only the new music
    // channel remains, giving 1 - 1 = 0.
    int channels = -1;
    Call([&](Mixer& mixer) { return mixer.GetNumChannels(mChannelGroups[BGM], channels); });
    return channels - 1;
}

SoundResult AudioSystem::StartMusic(float volume)
{
    // Plays paused, sets the volume, then unpauses; only the play call's result is returned.
    const SoundResult played = Call([&](Mixer& mixer) {
        return mixer.Play(mBGMStream, mChannelGroups[BGM], true, mBGMChannel);
    });
    Call([&](Mixer& mixer) { return mixer.SetVolume(mBGMChannel, PlayVolume(volume)); });
    Call([&](Mixer& mixer) { return mixer.SetPaused(mBGMChannel, false); });
    return played;
}

bool AudioSystem::MusicChannelValid()
{
    bool playing = false;
    // A channel removed by a stop or by reaching its end is no longer found, so IsPlaying fails
    // and this is false; paused music still counts as valid.
    return !mBGMChannel.IsNull() && Call([&](Mixer& mixer) {
                                        return mixer.IsPlaying(mBGMChannel, playing);
                                    }) == SoundResult::Ok;
}

bool AudioSystem::LoopStop(int index)
{
    // The index is checked only against the list size. Entries are never erased here, so the other
    // indices do not shift; stopping a channel that has already ended fails in the layer and is
    // logged.
    if (index < 0 || index >= static_cast<int>(LoopingChannels.size())) {
        std::cerr << "Audio: SFX was not looping: " << index << std::endl;
        return false;
    }
    const ChannelHandle channel = LoopingChannels[static_cast<std::size_t>(index)];
    if (channel.IsNull())
        return false;
    if (Call([&](Mixer& mixer) { return mixer.Stop(channel); }) == SoundResult::Ok)
        return true;
    std::cerr << "Audio: LoopStop failed. Could be trying to stop looping > 1? : " << index
              << std::endl;
    return false;
}

bool AudioSystem::PauseBGM()
{
    if (!MusicChannelValid())
        return false;
    return Call([&](Mixer& mixer) { return mixer.SetPaused(mBGMChannel, true); }) ==
           SoundResult::Ok;
}

bool AudioSystem::StopBGM()
{
    if (!MusicChannelValid())
        return false;
    return Call([&](Mixer& mixer) { return mixer.Stop(mBGMChannel); }) == SoundResult::Ok;
}

bool AudioSystem::ContinueBGM()
{
    // Three cases: an ended channel with a stream left restarts from the start at volume 1; a
    // paused channel is unpaused; otherwise the result is whether the channel still plays.
    if (mBGMChannel.IsNull())
        return false;
    if (!MusicChannelValid() && !mBGMStream.IsNull())
        return StartMusic(1.0f) == SoundResult::Ok;
    bool paused = false;
    if (Call([&](Mixer& mixer) { return mixer.GetPaused(mBGMChannel, paused); }) != SoundResult::Ok)
        AssertReport(AssertSites::kContinueBGMPausedState, "FMOD ERROR: Continue BGM");
    if (paused)
        return Call([&](Mixer& mixer) { return mixer.SetPaused(mBGMChannel, false); }) ==
               SoundResult::Ok;
    bool playing = false;
    if (Call([&](Mixer& mixer) { return mixer.IsPlaying(mBGMChannel, playing); }) !=
        SoundResult::Ok)
        AssertReport(AssertSites::kContinueBGMPlayingState, "FMOD ERROR: Continue BGM");
    return playing;
}

void AudioSystem::OnEditorStop(const EditorStop&)
{
    // Restores full volume on every group, not the stored volume fields, then stops every channel
    // under MASTER; loop indices are dropped because their channels are gone.
    for (ChannelGroupId id : {BGM, SFX, MASTER})
        SetGroupVolume(id, 1.0f, nullptr);
    Call([&](Mixer& mixer) { return mixer.Stop(mChannelGroups[MASTER]); });
    LoopingChannels.clear();
}

void AudioSystem::OnSceneTransition(const Vessin::OnSceneTransition&)
{
    // Stops every channel but keeps the group volumes and the stored fields.
    Call([&](Mixer& mixer) { return mixer.Stop(mChannelGroups[MASTER]); });
    LoopingChannels.clear();
}

void AudioSystem::SetGroupVolume(ChannelGroupId group, float volume, const char* failure)
{
    if (Call([&](Mixer& mixer) { return mixer.SetVolume(mChannelGroups[group], volume); }) !=
            SoundResult::Ok &&
        failure)
        std::cerr << failure << std::endl;
}

void AudioSystem::SetMasterVolume(float volume)
{
    if (!FiniteVolume(volume, "SetMasterVolume"))
        return;
    // The clamped value is stored even if the layer refuses it: 1.5 stores and applies 1, and -0.2
    // gives 0. Failures on MASTER are not printed, unlike SFX and BGM.
    mMasterVolume = ClampVolume(volume);
    SetGroupVolume(MASTER, mMasterVolume, nullptr);
}

void AudioSystem::SetSFXVolume(float volume)
{
    if (!FiniteVolume(volume, "SetSFXVolume"))
        return;
    mSFXVolume = ClampVolume(volume);
    SetGroupVolume(SFX, mSFXVolume, "Audio: SetSFXVolume failed");
}

void AudioSystem::SetBGMVolume(float volume)
{
    if (!FiniteVolume(volume, "SetBGMVolume"))
        return;
    mBGMVolume = ClampVolume(volume);
    SetGroupVolume(BGM, mBGMVolume, "Audio: SetBGMVolume failed");
}

template <class F> void AudioSystem::OnMaster(F&& call, const char* failure)
{
    if (Call([&](Mixer& mixer) { return call(mixer, mChannelGroups[MASTER]); }) != SoundResult::Ok)
        std::cerr << failure << std::endl;
}

void AudioSystem::PauseAllSounds()
{
    OnMaster([](Mixer& mixer, GroupHandle master) { return mixer.SetPaused(master, true); },
             "Audio: PauseAllSounds failed");
}

void AudioSystem::UnpauseAllSounds()
{
    OnMaster([](Mixer& mixer, GroupHandle master) { return mixer.SetPaused(master, false); },
             "Audio: UnpauseAllSounds failed");
}

void AudioSystem::MuteAllSounds()
{
    OnMaster([](Mixer& mixer, GroupHandle master) { return mixer.SetMute(master, true); },
             "Audio: MuteAllSounds failed");
    // The flag follows the request even when the call fails, so SaveSoundConfig writes the
    // requested state.
    mMuted = true;
}

void AudioSystem::UnmuteAllSounds()
{
    OnMaster([](Mixer& mixer, GroupHandle master) { return mixer.SetMute(master, false); },
             "Audio: UnmuteAllSounds failed");
    mMuted = false;
}

void AudioSystem::StopAllSounds()
{
    OnMaster([](Mixer& mixer, GroupHandle master) { return mixer.Stop(master); },
             "Audio: StopAllSounds failed");
    // Loop indices handed out before this stop no longer name channels.
    LoopingChannels.clear();
}

std::string AudioSystem::LoadSoundConfig()
{
    std::string text;
    std::string error;
    if (!ReadDataFile(AudioConfigPath, text, error)) {
        // A missing file is no error; anything else is reported.
        if (error != std::strerror(ENOENT))
            std::cout << "Audio : " << AudioConfigPath << " " << error << std::endl;
        // A missing or unreadable file resets every volume to 1, in the fields and in the groups;
        // the muted flag is left as it was.
        mMasterVolume = 1.0f;
        SetGroupVolume(MASTER, 1.0f, nullptr);
        SetSFXVolume(1.0f);
        SetBGMVolume(1.0f);
        return std::string();
    }
    nlohmann::json settings;
    // A parse failure keeps every current volume; an error text naming out_of_range gets its own
    // banner.
    if (!ParseJsonText(text, settings, error)) {
        const bool outOfRange = error.find("out_of_range") != std::string::npos;
        std::cout << error << "\n"
                  << (outOfRange ? "OUT_OF_RANGE ERROR !!"
                                 : "Audio : PARSE ERROR ! Config File is Invalid or Corrupted!")
                  << std::endl;
        return std::string();
    }
    // Only JSON type errors are caught, and their text goes back to the script; values applied
    // before the bad key stay applied.
    try {
        ApplySoundConfig(settings);
    } catch (const nlohmann::json::type_error& typeError) {
        return typeError.what();
    }
    return std::string();
}

void AudioSystem::ApplySoundConfig(const nlohmann::json& settings)
{
    // A top-level array, string or number is ignored without raising.
    if (!settings.is_object())
        return;
    // Read as double first: a huge number becomes 1, not an infinite float that is refused. A
    // boolean counts as 0 or 1.
    auto volumeOf = [&settings](const char* key) {
        // The key is checked with contains first, so at cannot miss; a string value throws a type
        // error from get.
        const nlohmann::json& value = settings.at(key);
        const double volume =
            value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
        // For example, 2.5 gives 1 and -3 gives 0.
        return static_cast<float>(std::clamp(volume, 0.0, 1.0));
    };
    // Each key is optional and applied on its own; Master goes straight to its group.
    if (settings.contains("Master Volume")) {
        mMasterVolume = volumeOf("Master Volume");
        SetGroupVolume(MASTER, mMasterVolume, nullptr);
    }
    if (settings.contains("SFX Volume"))
        SetSFXVolume(volumeOf("SFX Volume"));
    if (settings.contains("BGM Volume"))
        SetBGMVolume(volumeOf("BGM Volume"));
    if (settings.contains("Muted"))
        mMuted = settings.at("Muted").get<bool>();
}

void AudioSystem::SaveSoundConfig()
{
    // Writes the stored fields, which hold the clamped values.
    nlohmann::json settings;
    settings["Master Volume"] = mMasterVolume;
    settings["SFX Volume"] = mSFXVolume;
    settings["BGM Volume"] = mBGMVolume;
    settings["Muted"] = mMuted;
    WriteJsonFile(AudioConfigPath, settings);
}

} // namespace Vessin
