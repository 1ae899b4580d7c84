/*
 * Registers two console commands and builds the gift behind them. Both start from GiftedEffect,
 * which makes an expirable effect that is not yet registered. One command applies it straight away
 * through an effect reward, the other wraps the same kind of reward in a custom box and hands that
 * to the stash system. The text each returns is the command's answer.
 */
#include "economy/rewardcommands/EffectRewardDebugTools.hpp"

#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"

namespace QMX::Economy {

namespace {

// The leading line break puts each command's help on a line of its own, with the name in bold rich
// text.
std::string HelpLine(std::string_view name, std::string_view description)
{
    return "\n<b>" + std::string(name) + "</b> - " + std::string(description);
}

} // namespace

EffectRewardDebugTools::EffectRewardDebugTools(IEffectFactory& effects, RewardFactory& rewards,
                                               DropStashFactory& stashes, DropStashSystem& stashSystem,
                                               engine::ConsoleRegistry& console)
    : effects_(effects), rewards_(rewards), stashes_(stashes), stashSystem_(stashSystem), console_(console)
{}

void EffectRewardDebugTools::Initialize()
{
    // The callbacks capture this, so the tools must live as long as the console can run the
    // commands.
    console_.Add("effectgift", HelpLine("effectgift", "applies an effect via usage of RewardSystem."),
                 [this] { return GiftEffect(); });
    console_.Add("effectbox", HelpLine("effectbox", "gives you a box with effect that can be opened."),
                 [this] { return GiftEffectBox(); });
}

// Builds a new effect on each call, so repeated commands don't share one instance. As a
// percentage, the value 1.0 means +100 %.
std::shared_ptr<IEffect> EffectRewardDebugTools::GiftedEffect()
{
    EffectPtr effect = effects_.CreateEffect(
        IEffect::OwnerlessId,
        EffectAddress(Core::ApplicableGameProperty::ExtractionSpeedIncrease, Core::EffectValueType::Percentage,
                      Core::EffectTargetType::Global, EffectAddress::GlobalTargetId),
        GiftValue);
    effect->MakeExpirable(GiftDuration);
    return effect;
}

std::string EffectRewardDebugTools::GiftEffect()
{
    // The effect starts running here, since ApplyReward registers it.
    rewards_.CreateEffectReward(GiftedEffect())->ApplyReward();
    return "Applied the effect using reward system.";
}

std::string EffectRewardDebugTools::GiftEffectBox()
{
    auto data = std::make_shared<HardcodedDropStashData>(Core::DropStashType::GreaterProductOrderStash, StashParams{});
    // Nothing in this command registers the effect; its 5 s begin when the reward inside the box
    // is applied.
    auto box = stashes_.CreateCustomStash(std::move(data), RewardPtr(rewards_.CreateEffectReward(GiftedEffect())),
                                          StashParams{});
    stashSystem_.GrantDropStash(box, false);
    return "Granted a box containing an expirable effect.";
}

void EffectRewardDebugToolsInstaller::Install(engine::Container& container)
{
    // Nothing here asks for the tools by type, so they are bound as non-lazy to be created anyway
    // and register their commands.
    container
        .BindSingle<EffectRewardDebugTools>([](engine::Resolver& r) {
            return std::make_unique<EffectRewardDebugTools>(r.Get<IEffectFactory>(), r.Get<RewardFactory>(),
                                                            r.Get<DropStashFactory>(), r.Get<DropStashSystem>(),
                                                            r.Get<engine::ConsoleRegistry>());
        })
        .NonLazy();
}

} // namespace QMX::Economy
