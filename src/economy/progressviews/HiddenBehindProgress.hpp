#pragma once

/// Keeps a UI group invisible and untouchable until its flag is unlocked globally, then fades it in.

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class CanvasGroup;
class SignalBus;
} // namespace engine

namespace QMX::Economy {

class IProgressSystem;

class HiddenBehindProgress final : public engine::Component
{
public:
    static constexpr float FadeDuration = 0.75f;
    static constexpr const char* FadeTweenId = "HiddenBehindProgress.FadeIn";

    /// The group is the CanvasGroup on the same object; services not given are taken from the container.
    explicit HiddenBehindProgress(Core::ProgressUnlockType requiredForUnlock, IProgressSystem* progress = nullptr,
                                  engine::SignalBus* bus = nullptr, engine::TweenManager* tweens = nullptr)
        : requiredForUnlock_(requiredForUnlock), progress_(progress), bus_(bus), tweens_(tweens)
    {}

protected:
    void Inject(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowOrHideAtOnce();
    void FadeIn();

    Core::ProgressUnlockType requiredForUnlock_;
    IProgressSystem* progress_;
    engine::SignalBus* bus_;
    engine::TweenManager* tweens_;
    engine::CanvasGroup* group_ = nullptr;
    engine::TweenHandle fade_;
    engine::Subscription onProgress_;
    engine::Subscription onGameReady_;
};

} // namespace QMX::Economy
