#pragma once

namespace Vessin {

// The editor's own events: plain records whose type is their identity.
struct EditorPlay {};
struct EditorStop {};
struct EditorPause {};
struct EditorStep {};

} // namespace Vessin
