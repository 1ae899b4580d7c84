#pragma once

/// Keeps the label on its object showing one localised string, again after every language change.

#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "ui/localisation/LocalizedStringReference.hpp"

namespace engine {
class Localization;
class Text;
} // namespace engine

namespace QMX::UI {

class LocalizedTextBinding final : public engine::Component
{
public:
    /// Binds the reference: the label on this object shows its text now and after each language change.
    void SetStringReference(LocalizedStringReference reference);
    const LocalizedStringReference& StringReference() const { return reference_; }
    LocalizedStringReference& StringReference() { return reference_; }
    /// Writes the current text into the label again.
    void RefreshString();
    /// What the label shows before the text (an icon and a space), in every language.
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }

private:
    void Follow(const engine::Localization& database);

    LocalizedStringReference reference_;
    std::string prefix_;
    const engine::Localization* followed_ = nullptr;
    engine::Subscription localeChanged_;
};

class TranslationEntry;

/// Binds the label to the entry as Translator::ApplyText does, giving it its string binding first when it has
/// none, so that a view's label follows every language change; `prefix` (an icon) stays before the text.
void FollowText(engine::Text& label, const TranslationEntry& entry, std::vector<engine::LogValue> args = {},
                std::string prefix = {});

} // namespace QMX::UI
