#pragma once
#include "objects/icomponent.h"
#include "scripting/lua/scriptbudget.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Vessin {

// Screen-space text drawn by the UI pass, either whole or revealed letter by letter at a fixed
// rate (the typewriter). The UI system advances the reveal once per fixed step.
class UITextComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = UI_TEXT;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // Writes "UIText": "Enabled", "mColor", "mText", "mbStaticText", "mfLetterRate", "mfSize".
    void Serialize(nlohmann::json& components) const override;
    // Reads the same keys, all required; JSON errors propagate to the loader. The reveal starts
    // stopped, with nothing revealed.
    void Deserialize(const nlohmann::json& data) override;
    // Text, colour, size and reveal settings as undoable fields, with reset and step buttons;
    // true when one of the fields changed.
    bool DrawInspector() override;

    // While running: one letter each time the timer reaches the letter rate.
    void Update(float dt);
    // Reveals one more letter; past the end the reveal is done (and starts over with auto-reset).
    void Step();
    void Reset();
    // The letter at the index, the last one at or past the end; '\0' for an empty text.
    char GetNextLetter() const;
    // What the UI pass draws: the whole text when static, else the revealed part.
    const std::string& GetVisibleText() const { return mbStaticText ? mText : mRevealedText; }

    glm::vec4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string mFontName = "VessinFont.ttf";
    std::string mText = "Example Text 123";
    // The script budget's charges for strings a script set: scripts can make any number of texts.
    Lua::ScriptBudget::Charge mFontNameKept;
    Lua::ScriptBudget::Charge mTextKept;
    std::string mRevealedText;
    float mfSize = 1.0f;
    bool mbStaticText = true;
    float mfLetterTimer = 0.0f;
    float mfLetterRate = 0.15f;
    int32_t mnLetterIndex = 0;
    bool mbDone = false;
    bool mbAutoReset = false;
    bool mbRunning = false;
};

} // namespace Vessin
