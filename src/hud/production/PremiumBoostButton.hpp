#pragma once

/// The diamond button of a running job: its price on the label, and a press that asks to confirm the purchase,
/// or opens the diamond top-up when the balance falls short.

#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class Button;
class Text;
} // namespace engine
#include "core/shared/Progressable.hpp"

namespace QMX::UI {
class ProgressableDisplayUI;
class TimeableDisplayUI;
class TranslationEntry;
} // namespace QMX::UI
namespace QMX::Core {
class IPremiumBoostable;
}

namespace QMX::Hud {

class PremiumBoostButton final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* Button = nullptr;
        engine::Text* Label = nullptr;
    };
    PremiumBoostButton(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    /// `labelOverride` takes the price text as {0}; empty shows the bare price.
    void Initialize(Core::IPremiumBoostable& boostable, std::string confirmationMessage,
                    const UI::TranslationEntry* labelOverride = nullptr);
    /// While bound to a job that runs: the price follows the time left.
    void SwitchToTimeBased() { timeBased_ = true; }
    void OnPressed();

    void Update() override;

protected:
    void OnDestroy() override { onClick_ = {}; }

private:
    void RefreshLabel();

    const FeatureViewServices& services_;
    Parts parts_;
    Core::IPremiumBoostable* boostable_ = nullptr;
    std::string message_;
    const UI::TranslationEntry* labelOverride_ = nullptr;
    bool timeBased_ = false;
    engine::Subscription onClick_;
};

/// Binds the widgets of a running job: its bar, its time left (empty once done) and its diamond finish, whose
/// price follows the time left; each widget may be missing.
struct RunningJobWidgets
{
    UI::ProgressableDisplayUI* Progress = nullptr;
    UI::TimeableDisplayUI* Time = nullptr;
    PremiumBoostButton* Boost = nullptr;
    void Bind(Core::IProgressable* progress, Core::ITimeProgressable* time, Core::IPremiumBoostable& boostable,
              const std::string& boostMessage) const;
};

} // namespace QMX::Hud
