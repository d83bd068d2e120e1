#pragma once

namespace Vessin {

// The level editor's root: the selection and the flags that gate the simulation.
class EditorSystem {
public:
    void Update();

    bool playing = false;
    bool paused = false;
    bool step = false;
};

} // namespace Vessin
