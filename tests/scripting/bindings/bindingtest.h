#pragma once
#include "engine/math/vector2d.h"
#include "tests/scripting/luatestsupport.h"

#include <string>

namespace Vessin::Lua::Testing {

// A state with the engine's vector type given the few members the row tests read; the full
// vector row is registered elsewhere.
class BindingTest : public LuaTest {
protected:
    BindingTest()
    {
        using Math::Vector2D;
        lua.NewUsertype<Vector2D>("Vector2D", "x", &Vector2D::x, "y", &Vector2D::y, "z",
                                  &Vector2D::z, Constructors<Vector2D(), Vector2D(float, float)>());
    }

    // Whether running the chunk fails with a message that holds the text.
    bool FailsWith(const std::string& code, const std::string& text)
    {
        const std::string error = Run(code);
        EXPECT_NE(error.find(text), std::string::npos) << code << " -> " << error;
        return error.find(text) != std::string::npos;
    }
};

} // namespace Vessin::Lua::Testing
