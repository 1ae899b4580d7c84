#pragma once

/// The finish-now-for-diamonds button of timed work: bound to a fixed price with an action to run once paid, or
/// to a job whose price follows the time left ("Free" while free boosts are held). A press asks to confirm in the
/// premium purchase dialog when the player can pay, and offers the diamond top-up otherwise.

#include <cstdint>
#include <functional>
#include <string>

#include "core/shared/Progressable.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class Button;
class Text;
class UiBuilder;
} // namespace engine

namespace QMX::UI {
class ProgressableDisplayUI;
class TimeableDisplayUI;
class TranslationEntry;
} // namespace QMX::UI
namespace QMX::Core {
class IPremiumBoostable;
}

namespace QMX::Hud {

class PremiumPurchaseButton final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* Button = nullptr;
        engine::Text* Label = nullptr;
        /// The clock beside the price of a job's finish; may be missing.
        engine::SceneObject* TimeIconFrame = nullptr;
    };
    PremiumPurchaseButton(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    /// The button under `row`, sized for its layout, with the clock as a badge on its corner.
    static PremiumPurchaseButton& Build(engine::UiBuilder& row, const char* name, const FeatureViewServices& services,
                                        float width, float height);

    /// A fixed price: once paid (after the confirmation), `onPurchaseAction` runs.
    PremiumPurchaseButton& Initialize(int32_t price, Core::DiamondSpendReason spendReason,
                                      std::function<void()> onPurchaseAction, std::string dialogMessage);
    /// A job whose price follows it; a free boost, while held, pays instead.
    PremiumPurchaseButton& Initialize(Core::IPremiumBoostable& timeBoostableEntity, std::string dialogMessage);
    /// The entry that wraps the price text as {0}, from the next rendering on.
    PremiumPurchaseButton& OverrideDefaultButtonLabel(const UI::TranslationEntry* buttonLabelOverride);
    /// Shows the clock of a job's finish.
    PremiumPurchaseButton& SetTimeBased();
    void OnPressed();

    void Update() override;

protected:
    void OnDestroy() override { onClick_ = {}; }

private:
    void UpdateBoostLabelSingle(int32_t price);
    /// `force`: also when the price is the one last shown (the binding's first rendering).
    void RefreshBoostableLabel(bool force = false);
    void Bind();

    const FeatureViewServices& services_;
    Parts parts_;
    int32_t lastRenderedPrice_ = 0;
    bool boundToBoostable_ = false;
    const UI::TranslationEntry* labelOverride_ = nullptr;
    Core::IPremiumBoostable* boostable_ = nullptr;
    // Fixed price mode.
    int32_t price_ = 0;
    Core::DiamondSpendReason spendReason_{};
    std::function<void()> onPurchase_;
    std::string message_;
    engine::Subscription onClick_;
};

/// Binds the widgets of a running job: its bar, its time left (empty once done) and its diamond finish, whose
/// price follows the time left; each widget may be missing.
struct RunningJobWidgets
{
    UI::ProgressableDisplayUI* Progress = nullptr;
    UI::TimeableDisplayUI* Time = nullptr;
    PremiumPurchaseButton* Boost = nullptr;
    void Bind(Core::IProgressable* progress, Core::ITimeProgressable* time, Core::IPremiumBoostable& boostable,
              const std::string& boostMessage) const;
};

} // namespace QMX::Hud
