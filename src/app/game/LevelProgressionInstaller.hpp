#pragma once

/// The game scene's region level progression: boxes, effects and unlocks of a reached level, with the star
/// text, the level-up sound and the building catalogue it asks for; handed to the world for its regions.

#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace engine {
class Container;
}
namespace QMX::MapObjects {
class ProductionDefinitions;
}
namespace QMX::UI {
class IAudioEmission;
}

namespace QMX::App {

/// A level's stars in its tier's colour, as rich text, as the levelling stars show them.
class LevelStarText final : public Economy::ILevelStarText
{
public:
    std::string GetInlineColoredStarsForRegionLevel(int32_t level) const override;
};

class AudioLevelUpSound final : public Economy::ILevelUpSound
{
public:
    explicit AudioLevelUpSound(UI::IAudioEmission* audio) : audio_(audio) {}
    /// Silent without an audio system.
    void PlayLevelUpSfx() override;

private:
    UI::IAudioEmission* audio_;
};

/// Every building definition as the unlock table sees it: extractors with their patch's product, processors
/// with their recipe's.
class DefinitionUnlockableBuildings final : public Economy::IUnlockableBuildings
{
public:
    explicit DefinitionUnlockableBuildings(const MapObjects::ProductionDefinitions& definitions)
        : definitions_(definitions)
    {}
    std::vector<Economy::UnlockableBuilding> AllBuildings() const override;

private:
    const MapObjects::ProductionDefinitions& definitions_;
};

/// The world's face of the level progression.
class WorldLevelProgression final : public World::IStrategicRegionLevelProgressionSystem
{
public:
    explicit WorldLevelProgression(Economy::IStrategicRegionLevelProgressionSystem& system) : system_(system) {}
    void OnStrategicRegionLevelUp(int32_t reachedLevel, int32_t regionId) override
    {
        system_.OnStrategicRegionLevelUp(reachedLevel, regionId);
    }

private:
    Economy::IStrategicRegionLevelProgressionSystem& system_;
};

struct LevelProgressionInstaller
{
    /// Binds the system (started when first resolved) and the world's face of it; a composition without the
    /// definitions, rewards, boxes or the unlock window binds nothing, and regions then level without rewards.
    static void Install(engine::Container& container);
};

} // namespace QMX::App
