#pragma once

/// Keeps the label on its object showing one localised string, again after every language change.

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "ui/localisation/LocalizedStringReference.hpp"

namespace engine {
class Localization;
}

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

private:
    void Follow(const engine::Localization& database);

    LocalizedStringReference reference_;
    const engine::Localization* followed_ = nullptr;
    engine::Subscription localeChanged_;
};

} // namespace QMX::UI
