/*
 * Builds the region level progression out of services bound elsewhere and puts small adapters
 * between it and the sound, building definitions and star text. Installation has two stages: the
 * star text is bound whenever it is missing, the rest only when the services checked are present.
 * The factory then makes the adapters, hands them over with the other services, starts the system
 * and returns it. Economy and world code reach that one system through interfaces of their own.
 */
#include "app/game/LevelProgressionInstaller.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/levels/RegionLevelEffectsApplicator.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/shared/RegionLevelStars.hpp"
#include "world/strategic/RegionColors.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::App {
namespace {

const engine::Logger kLog{"LevelProgression"};
constexpr const char* ScalingGroupId = "PostExtractorActivationEffectsScaling";

} // namespace

std::string LevelStarText::GetInlineColoredStarsForRegionLevel(int32_t level) const
{
    return UI::InlineColoredStarsForRegionLevel(level);
}

void AudioLevelUpSound::PlayLevelUpSfx()
{
    // The cast gives null for a missing emitter as well as for one that is not an IAudioSystem; in
    // both cases the level-up stays silent.
    if (auto* system = dynamic_cast<UI::IAudioSystem*>(audio_)) system->PlayLevelUpSfx();
}

std::vector<Economy::UnlockableBuilding> DefinitionUnlockableBuildings::AllBuildings() const
{
    // Built afresh at each call. Null entries are dropped, so three definitions of which one is
    // null give a list of two.
    std::vector<Economy::UnlockableBuilding> out;
    for (const auto& [id, definition] : definitions_.Buildings().Definitions()) {
        if (!definition) continue;
        Economy::UnlockableBuilding building;
        building.BuildingTypeId = definition->BuildingTypeId();
        building.Name = definition->TranslatedName();
        building.Icon = definition->Icon();
        building.UnlockedWith = definition->UnlockedWith();
        // The kinds are tried in order and the first match wins. A building that is neither keeps
        // the kind and product that UnlockableBuilding starts with, and is still listed.
        if (const auto* extractor =
                dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(definition.get())) {
            building.BuildingKind = Economy::UnlockableBuilding::Kind::Extractor;
            building.Product = extractor->ProducedProduct();
        } else if (const auto* processor =
                       dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(definition.get())) {
            building.BuildingKind = Economy::UnlockableBuilding::Kind::Processor;
            building.Product = processor->ProducedProduct();
        }
        out.push_back(std::move(building));
    }
    return out;
}

namespace {

// Bound as a single so that the container owns the adapters: the factory passes them on by
// dereferencing these pointers, and as locals they would be gone once it returned.
struct LevelProgressionParts
{
    LevelStarText Stars;
    std::unique_ptr<AudioLevelUpSound> Audio;
    std::unique_ptr<DefinitionUnlockableBuildings> Buildings;
    std::unique_ptr<Economy::RegionLevelEffectsApplicator> Applicator;
};

} // namespace

void LevelProgressionInstaller::Install(engine::Container& c)
{
    // Done ahead of the completeness check, so star text can be resolved even where the
    // progression is left out; an earlier binding is kept.
    if (!c.IsBound<Economy::ILevelStarText>()) c.BindSingle<Economy::ILevelStarText, LevelStarText>();
    // Asked at install time, so this has to run after the installers that bind these twelve. One
    // missing is enough to leave the progression out without an error, and neither of its
    // interfaces is then bound here.
    const bool complete = c.IsBound<engine::SignalBus>() && c.IsBound<Economy::IUnlockDisplayWindow>() &&
                          c.IsBound<MapObjects::ProductionDefinitions>() && c.IsBound<Economy::IProgressSystem>() &&
                          c.IsBound<Economy::IWorldRegions>() && c.IsBound<Economy::IUtilityCurrencyDropRandomizer>() &&
                          c.IsBound<Economy::RewardFactory>() && c.IsBound<Economy::DropStashFactory>() &&
                          c.IsBound<Economy::DropStashSystem>() && c.IsBound<Economy::EffectLevelScalingLibrary>() &&
                          c.IsBound<Economy::IEffectFactory>() && c.IsBound<Economy::IEffectSystem>();
    if (!complete) return;
    c.BindSingle<LevelProgressionParts>();
    c.BindSingle<Economy::StrategicRegionLevelProgressionSystem>([](engine::Resolver& r) {
        auto& parts = r.Get<LevelProgressionParts>();
        // A missing scaling group was reported when the library loaded: levels then bring no region effects.
        static const Economy::EffectLevelScalingModelGroup none;
        // The fallback is static so that a reference to it holds after this factory returns; with
        // no group found, the applicator receives that default-constructed one.
        const Economy::EffectLevelScalingModelGroup* group =
            r.Get<Economy::EffectLevelScalingLibrary>().Find(ScalingGroupId);
        parts.Audio = std::make_unique<AudioLevelUpSound>(&r.Get<UI::IAudioEmission>());
        parts.Buildings = std::make_unique<DefinitionUnlockableBuildings>(r.Get<MapObjects::ProductionDefinitions>());
        parts.Applicator = std::make_unique<Economy::RegionLevelEffectsApplicator>(
            group ? *group : none, r.Get<Economy::IEffectFactory>(), r.Get<Economy::IEffectSystem>());
        Economy::LevelProgressionServices services{r.Get<engine::SignalBus>(),
                                                   r.Get<Economy::IUnlockDisplayWindow>(),
                                                   *parts.Buildings,
                                                   r.Get<Economy::IProgressSystem>(),
                                                   r.Get<Economy::IWorldRegions>(),
                                                   r.Get<Economy::IUtilityCurrencyDropRandomizer>(),
                                                   *parts.Audio,
                                                   r.Get<Economy::ILevelStarText>(),
                                                   r.Get<Economy::RewardFactory>(),
                                                   r.Get<Economy::DropStashFactory>(),
                                                   r.Get<Economy::DropStashSystem>(),
                                                   &r.Get<engine::Localization>()};
        auto system = std::make_unique<Economy::StrategicRegionLevelProgressionSystem>(services, *parts.Applicator);
        // Started before it is handed out, so whoever resolves it gets a started system, and the
        // unlock count logged next is read after the start.
        system->Start();
        kLog.Debug("Region level progression ready: {Levels} levels with unlocks",
                   static_cast<int64_t>(system->UnlocksList().size()));
        return system;
    });
    c.BindSingle<Economy::IStrategicRegionLevelProgressionSystem, Economy::StrategicRegionLevelProgressionSystem>();
    // The world's interface is a separate type of the same name, served by a wrapper around the
    // same instance, so both sides work on one progression.
    c.BindSingle<World::IStrategicRegionLevelProgressionSystem, WorldLevelProgression>([](engine::Resolver& r) {
        return std::make_unique<WorldLevelProgression>(r.Get<Economy::StrategicRegionLevelProgressionSystem>());
    });
}

} // namespace QMX::App
