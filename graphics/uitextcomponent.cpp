/*
 * Holds the typewriter state of a UI text. Update adds up time and calls Step at most once per
 * call, Step grows the revealed prefix, and Reset rewinds it. Serialize writes the keys that
 * Deserialize reads back.
 */
#include "graphics/uitextcomponent.h"

#include "engine/math/jsonfloat.h"
#include "engine/math/vector4.h"
#include "objects/scene.h"

#include <algorithm>

namespace Vessin {

IComponent* UITextComponent::Clone() const
{
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void UITextComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["UIText"];
    data = nlohmann::json::object();
    IComponent::Serialize(data);
    data["mColor"] = mColor;
    data["mText"] = mText;
    data["mbStaticText"] = mbStaticText;
    data["mfLetterRate"] = mfLetterRate;
    data["mfSize"] = mfSize;
}

void UITextComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    mText = data.at("mText").get<std::string>();
    mColor = data.at("mColor").get<glm::vec4>();
    mfSize = ReadJsonFloat(data.at("mfSize"), "mfSize");
    mbStaticText = data.at("mbStaticText").get<bool>();
    mfLetterRate = ReadJsonFloat(data.at("mfLetterRate"), "mfLetterRate");
}

void UITextComponent::Update(float dt)
{
    if (!mbRunning)
        return;
    mfLetterTimer += dt;
    // The timer is zeroed rather than reduced, so leftover time is dropped. With a rate of 0.15
    // and dt of 0.1, a letter appears on every second call. A rate of zero or less reveals one
    // letter per call.
    if (mfLetterRate <= mfLetterTimer) {
        Step();
        mfLetterTimer = 0.0f;
    }
}

void UITextComponent::Step()
{
    if (mbDone)
        return;
    ++mnLetterIndex;
    // The index runs one past the length before the reveal is done: a three-letter text shows 1, 2
    // and 3 letters, then the fourth Step marks it done.
    if (static_cast<std::size_t>(mnLetterIndex) > mText.size()) {
        mbDone = true;
        if (mbAutoReset)
            Reset();
    }
    // After an auto-reset the index is 0, so nothing is shown; otherwise the prefix is clamped to
    // the whole text.
    const std::size_t shown = std::min(mText.size(), static_cast<std::size_t>(mnLetterIndex));
    mRevealedText.assign(mText, 0, shown);
}

void UITextComponent::Reset()
{
    mnLetterIndex = 0;
    mbDone = false;
    mRevealedText.clear();
    mfLetterTimer = 0.0f;
}

char UITextComponent::GetNextLetter() const
{
    if (mText.empty())
        return '\0';
    // A negative index reads the first letter.
    const std::size_t index = mnLetterIndex < 0 ? 0 : static_cast<std::size_t>(mnLetterIndex);
    return index < mText.size() ? mText[index] : mText.back();
}

} // namespace Vessin
