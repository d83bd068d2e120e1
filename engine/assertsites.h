#pragma once

namespace Vessin {

// Where a report says it comes from. These names and numbers are part of the log's known text
// (tools and players search for them); they are fixed values, not the caller's __LINE__.
struct AssertSite {
    const char* file;
    int line;
};

namespace AssertSites {
inline constexpr AssertSite kPoolMallocFailed{"poolallocator", 29};
inline constexpr AssertSite kFreeListNotInitialised{"freelistallocator", 38};
inline constexpr AssertSite kObjectPoolFull{"objectholder", 48};
inline constexpr AssertSite kComponentPoolFull{"componentholder", 31};
inline constexpr AssertSite kRemoveTimedInvalidIndex{"factory", 459};
inline constexpr AssertSite kInitInstanceFailed{"applicationsystem", 129};
inline constexpr AssertSite kInvalidShaderProgram{"shader", 43};
inline constexpr AssertSite kTextureLoadFailed{"texturemanager", 176};
inline constexpr AssertSite kOpenGLInitFailed{"graphicssystem", 58};
inline constexpr AssertSite kGlewInitFailed{"graphicssystem", 63};
// A NaN in the x, y or z of a circle pair's contact normal.
inline constexpr AssertSite kCircleNormalNaN[3] = {
    {"collision", 224}, {"collision", 225}, {"collision", 226}};
inline constexpr AssertSite kTwoAtlasFiles{"textureatlasmanager", 45};
inline constexpr AssertSite kSoundPoolFull{"sound", 24};
inline constexpr AssertSite kContinueBGMPausedState{"audiosystem", 560};
inline constexpr AssertSite kContinueBGMPlayingState{"audiosystem", 570};
inline constexpr AssertSite kSoundLoadFailed{"audiosystem", 684};
// The editor's command system.
inline constexpr AssertSite kCommandArenaFull{"icommand", 20};
inline constexpr AssertSite kStartEditMismatch{"editorcommandsystem", 180};
inline constexpr AssertSite kEndEditMismatch{"editorcommandsystem", 273};
inline constexpr AssertSite kEndEditNoCommand{"editorcommandsystem", 276};
inline constexpr AssertSite kStartRecordMismatch{"editorcommandsystem", 307};
inline constexpr AssertSite kGroupArenaFull{"editorcommandsystem", 312};
inline constexpr AssertSite kEndRecordMismatch{"editorcommandsystem", 318};
inline constexpr AssertSite kEndRecordNoGroup{"editorcommandsystem", 320};
inline constexpr AssertSite kAddComponentExecuteNoTarget{"addcommands", 40};
inline constexpr AssertSite kAddComponentUndoNoTarget{"addcommands", 46};
// The editor's windows.
inline constexpr AssertSite kWindowNotFound{"editorwindowsmanager", 38};
inline constexpr AssertSite kFocusFlagsBoth{"editorwindowsmanager", 347};
inline constexpr AssertSite kInvalidScenePath{"editorsceneview", 277};
} // namespace AssertSites

} // namespace Vessin
