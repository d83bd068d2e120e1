/*
 * Registers the UIText usertype as a child of IComponent. Most entries are lambdas that read or
 * write the component's fields directly instead of calling its methods. Text and font name are the
 * exception and go through Lua::SetCharged.
 */
#include "scripting/bindings/uibindings.h"

#include "graphics/uitextcomponent.h"
#include "scripting/lua/luastate.h"

#include <string>
#include <string_view>

namespace Vessin {

void RegisterLuaUIText(Lua::LuaState& lua)
{
    using T = UITextComponent;
    lua.NewUsertype<T>(
        "UIText", Lua::Base<IComponent>(), "Reset", &T::Reset, "SetColor",
        [](T& text, float r, float g, float b, float a) {
            text.mColor = {r, g, b, a};
        },
        "SetText",
        [](T& text, std::string_view value) {
            // The text is stored through Lua::SetCharged, together with its companion mTextKept
            // field and a name used in its messages, rather than assigned directly.
            Lua::SetCharged(text.mText, text.mTextKept, value, "UIText.SetText");
        },
        "SetFont",
        [](T& text, std::string_view value) {
            Lua::SetCharged(text.mFontName, text.mFontNameKept, value, "UIText.SetFont");
        },
        "GetLetterRate",
        [](const T& text) { return text.mfLetterRate; }, "SetLetterRate",
        [](T& text, float rate) { text.mfLetterRate = rate; }, "Start",
        [](T& text) { text.mbRunning = true; }, "Stop", [](T& text) { text.mbRunning = false; },
        "Done", [](const T& text) { return text.mbDone; }, "Hide",
        [](T& text) { text.mColor.a = 0.0f; }, "GetNextLetter", &T::GetNextLetter, "color",
        &T::mColor, "isStaticText", &T::mbStaticText, "GetID",
        [](const T& text) { return text.mOwnerID; }, "Update", &T::Update,
        Lua::Constructors<T()>());
}

} // namespace Vessin
