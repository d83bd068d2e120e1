/*
 * Exposes the audio system to Lua as "AudioSystem" and publishes the engine's instance as the
 * global "Audio". Resolve picks each overloaded member by signature, and Overload gathers the
 * picked forms under one script name. LoadSoundConfig goes through a wrapper that turns the error
 * text it returns into an exception. The other members are bound directly.
 */
#include "scripting/bindings/audiobindings.h"

#include "audio/audiosystem.h"
#include "engine/engine.h"
#include "scripting/lua/luastate.h"

#include <stdexcept>
#include <string>

namespace Vessin {

namespace {

using Audio = AudioSystem;

// The settings file's type errors stop the calling script, as a Lua error with the JSON text.
void LoadSoundConfigOrRaise(Audio& audio)
{
    // An empty string means the load went through. Any other text is thrown as is.
    if (std::string error = audio.LoadSoundConfig(); !error.empty())
        throw std::runtime_error(error);
}

} // namespace

void RegisterLuaAudioSystem(Lua::LuaState& lua)
{
    using Lua::Resolve;
    using Name = const std::string&;
    // PlaySound has four forms: a name alone, with a float, with a bool, or with both.
    // PlaySoundFor and PlayBGM have two forms each.
    lua.NewUsertype<Audio>(
        "AudioSystem", "PlaySound",
        Lua::Overload(Resolve<int(Name)>(&Audio::PlaySound),
                      Resolve<int(Name, float)>(&Audio::PlaySound),
                      Resolve<int(Name, bool)>(&Audio::PlaySound),
                      Resolve<int(Name, float, bool)>(&Audio::PlaySound)),
        "PlaySoundFor",
        Lua::Overload(Resolve<int(Name, int)>(&Audio::PlaySoundFor),
                      Resolve<int(Name, float, int)>(&Audio::PlaySoundFor)),
        "PlayBGM",
        Lua::Overload(Resolve<int(Name)>(&Audio::PlayBGM),
                      Resolve<int(Name, float)>(&Audio::PlayBGM)),
        "LoopStop", &Audio::LoopStop, "PauseBGM", &Audio::PauseBGM, "ContinueBGM",
        &Audio::ContinueBGM, "StopBGM", &Audio::StopBGM, "SetMasterVolume", &Audio::SetMasterVolume,
        "SetSFXVolume", &Audio::SetSFXVolume, "SetBGMVolume", &Audio::SetBGMVolume,
        "GetMasterVolume", &Audio::GetMasterVolume, "GetBGMVolume", &Audio::GetBGMVolume,
        "GetSFXVolume", &Audio::GetSFXVolume, "PauseAllSounds", &Audio::PauseAllSounds,
        "UnpauseAllSounds", &Audio::UnpauseAllSounds, "MuteAllSounds", &Audio::MuteAllSounds,
        "UnmuteAllSounds", &Audio::UnmuteAllSounds, "StopAllSounds", &Audio::StopAllSounds,
        "LoadSoundConfig", &LoadSoundConfigOrRaise, "SaveSoundConfig", &Audio::SaveSoundConfig,
        Lua::Constructors<Audio()>());
    // The engine pointer is read once, here, so registering before the engine exists leaves the
    // global without an instance.
    lua.SetInstance("Audio", gEngine ? gEngine->mAudioSystem : nullptr);
}

} // namespace Vessin
