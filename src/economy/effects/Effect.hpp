#pragma once

/// The one implementation of IEffect: a plain object with the effect system and the game clock injected.

#include <memory>
#include <string>
#include <string_view>

#include "economy/effects/IEffect.hpp"

namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {

class IEffectSystem;

class Effect final : public IEffect, public std::enable_shared_from_this<Effect>
{
public:
    Effect(IEffectSystem& effectSystem, const Core::ITimeSystem& time);

    /// A new effect: permanent, starting now.
    void Initialize(std::string id, std::string_view ownerId, const Economy::EffectAddress& address, float value,
                    std::string icon);
    /// The effect a save holds; the address is rebuilt by the address rule and infinite times become
    /// MaxEffectTime.
    void Initialize(const Persistence::EffectSaveModel& saveModel, std::string icon);

    const std::string& Id() const override { return id_; }
    engine::Event<const IEffect&>& OnEffectValueChanged() override { return onValueChanged_; }
    double StartTime() const override { return startTime_; }
    double EndTime() const override { return endTime_; }
    double Duration() const override { return duration_; }
    bool IsExpirable() const override { return isExpirable_; }
    bool IsExpired() const override { return isExpired_; }
    const Economy::EffectAddress& EffectAddress() const override { return address_; }
    const std::string& EffectIcon() const override { return icon_; }
    const std::string& OwnerId() const override { return ownerId_; }
    float EffectValue() const override { return value_; }
    void SetEffectValue(float value) override;
    IEffect& MakeExpirable(double duration) override;
    void ChangeDuration(double newDuration) override;
    void Expire() override { isExpired_ = true; }
    void RegisterEffect(bool refreshStartTime) override;
    void UnregisterEffect() override;
    Persistence::EffectSaveModel GetSaveSnapshot() const override;
    std::string ToString() const override;

    /// The text form taken at initialisation, for logs.
    const std::string& ObjectName() const { return objectName_; }

private:
    IEffectSystem& effectSystem_;
    const Core::ITimeSystem& time_;
    std::string id_;
    std::string objectName_;
    Economy::EffectAddress address_;
    float value_ = 0;
    std::string ownerId_;
    double startTime_ = 0;
    double endTime_ = MaxEffectTime;
    double duration_ = 0;
    bool isExpirable_ = false;
    bool isExpired_ = false;
    std::string icon_;
    engine::Event<const IEffect&> onValueChanged_;
};

} // namespace QMX::Economy
