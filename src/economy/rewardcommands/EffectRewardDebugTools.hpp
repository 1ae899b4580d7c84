#pragma once

/// Developer console commands that hand out an effect the way the game does: as an applied reward
/// (effectgift) and inside a reward box (effectbox).

#include <memory>
#include <string>

#include "engine/di/Lifecycle.hpp"

namespace engine {
class ConsoleRegistry;
class Container;
} // namespace engine

namespace QMX::Economy {

class DropStashFactory;
class DropStashSystem;
class IEffectFactory;
class IEffect;
class RewardFactory;

class EffectRewardDebugTools final : public engine::IInitializable
{
public:
    EffectRewardDebugTools(IEffectFactory& effects, RewardFactory& rewards, DropStashFactory& stashes,
                           DropStashSystem& stashSystem, engine::ConsoleRegistry& console);

    /// Registers the commands.
    void Initialize() override;

    /// Applies a reward of +100 % extraction speed for 5 s.
    std::string GiftEffect();
    /// Queues a greater-order box holding that reward.
    std::string GiftEffectBox();

    static constexpr float GiftValue = 1.0f;
    static constexpr double GiftDuration = 5.0;

private:
    std::shared_ptr<IEffect> GiftedEffect();

    IEffectFactory& effects_;
    RewardFactory& rewards_;
    DropStashFactory& stashes_;
    DropStashSystem& stashSystem_;
    engine::ConsoleRegistry& console_;
};

/// Binds the two commands where a console is bound; needs the effect, reward and drop stash installers.
struct EffectRewardDebugToolsInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
