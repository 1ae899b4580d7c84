#pragma once

/// Applies one level-scaling group at a level to an owner's effects: effects the level still has take their new
/// value, new ones are registered, those the level no longer has are unregistered.

#include <string>

namespace QMX::Economy {

class EffectLevelScalingModelGroup;
class IEffectFactory;
class IEffectSystem;

class IEffectScalingApplicator
{
public:
    virtual ~IEffectScalingApplicator() = default;
    virtual void ApplyEffects(int effectsLevel, const std::string& effectsOwnerId,
                              const std::string& effectsReceiverId) = 0;
};

class RegionLevelEffectsApplicator final : public IEffectScalingApplicator
{
public:
    RegionLevelEffectsApplicator(const EffectLevelScalingModelGroup& group, IEffectFactory& factory,
                                 IEffectSystem& system);

    void ApplyEffects(int effectsLevel, const std::string& effectsOwnerId,
                      const std::string& effectsReceiverId) override;
    const EffectLevelScalingModelGroup& Group() const { return group_; }

private:
    const EffectLevelScalingModelGroup& group_;
    IEffectFactory& factory_;
    IEffectSystem& system_;
};

} // namespace QMX::Economy
