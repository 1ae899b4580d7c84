#pragma once

/// What region level progression uses of the HUD, the audio and the buildings, each through the few calls it
/// makes: the unlock window, the star text of a level, the level-up sound and the building catalogue.

#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "economy/rewards/GameReward.hpp"

namespace QMX::Economy {

class IProductDefinition;

/// What an unlock window entry shows when tapped.
struct UnlockTooltip
{
    enum class Kind
    {
        GameReward,
        Custom,
        Building,
        Vehicle,
    };
    Kind TooltipKind = Kind::Custom;
    RewardPtr Reward;           // GameReward
    std::string Icon;           // Custom
    std::string Header;         // Custom
    std::string Text;           // Custom
    std::string BuildingTypeId; // Building
    std::string VehicleTypeId;  // Vehicle
};

class IUnlockDisplayWindow
{
public:
    virtual ~IUnlockDisplayWindow() = default;
    /// Adds an entry, opening the window when none is open.
    virtual void SpawnUnlock(const std::string& unlockImage, const std::string& unlockName, UnlockTooltip tooltip) = 0;
};

/// The stars of a region level in its tier colour, as rich text.
class ILevelStarText
{
public:
    virtual ~ILevelStarText() = default;
    virtual std::string GetInlineColoredStarsForRegionLevel(int32_t level) const = 0;
};

class ILevelUpSound
{
public:
    virtual ~ILevelUpSound() = default;
    virtual void PlayLevelUpSfx() = 0;
};

/// One building definition as the unlock table sees it.
struct UnlockableBuilding
{
    enum class Kind
    {
        Extractor,
        Processor,
        Other,
    };
    std::string BuildingTypeId;
    std::string Name;
    std::string Icon;
    Core::ProgressUnlockType UnlockedWith = Core::ProgressUnlockType::GameStarted;
    Kind BuildingKind = Kind::Other;
    /// What its resource patch yields (extractor) or its recipe makes (processor).
    const IProductDefinition* Product = nullptr;
};

class IUnlockableBuildings
{
public:
    virtual ~IUnlockableBuildings() = default;
    /// Every building definition, in the library's order.
    virtual std::vector<UnlockableBuilding> AllBuildings() const = 0;
};

} // namespace QMX::Economy
