#pragma once

/// One building card of the construction selection: icon, name, build time, price, how many the region holds,
/// and a lock overlay naming what unlocks it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/contracts/HudSignals.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class Container;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine
namespace QMX::Economy {
class ILevelStarText;
class IProgressSystem;
class IStrategicRegionLevelProgressionSystem;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class BuildingDefinition;
class BuildingLibrary;
} // namespace QMX::MapObjects
namespace QMX::UI {
class IDialogSystem;
}

namespace QMX::Hud {

class BuildingSelectionCardUI;
class HudUpdateSynchronization;
class IConstructionRegion;

/// A card was chosen: by a tap (with its sound) or by the view from an intent (silent). The sounds hear the same
/// signal, so it is the shared one.
using Core::BuildingSelectionChangedSignal;

/// The card a selection signal chose, if it was one.
BuildingSelectionCardUI* SelectedCard(const BuildingSelectionChangedSignal& signal);

/// Declares the selection signal; every card, the details panel and the confirm button listen to it.
struct ConstructionSelectionInstaller
{
    static void InstallBindings(engine::Container& container);
    static void InstallBindings(engine::SignalBus& bus);
};

/// What the construction selection reads; any service but the bus and the region may be missing.
struct ConstructionSelectionServices
{
    engine::SignalBus* Bus = nullptr;
    IConstructionRegion* Region = nullptr;
    const MapObjects::BuildingLibrary* Library = nullptr;
    /// None: no flag locks a card.
    const Economy::IProgressSystem* Progress = nullptr;
    /// None: no level unlocks anything, so a locked card tells the player to follow the tutorial.
    const Economy::IStrategicRegionLevelProgressionSystem* Levels = nullptr;
    const Economy::ILevelStarText* Stars = nullptr;
    UI::IDialogSystem* Dialogs = nullptr;
    HudUpdateSynchronization* Ticker = nullptr;
};

class BuildingSelectionCardLockedContentUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* StarRequirementLabel = nullptr;
        engine::Text* PreviousBuildingRequirementLabel = nullptr;
        engine::Text* BuildingIconShadow = nullptr;
    };
    BuildingSelectionCardLockedContentUI(const ConstructionSelectionServices& services, Parts parts)
        : services_(services), parts_(parts)
    {}

    void Initialize(const MapObjects::BuildingDefinition& definition);
    /// (level met, previous building met); sets IsLocked.
    std::pair<bool, bool> EvaluateIsLocked();
    void UpdateLockedVisuals();
    bool IsLocked() const { return isLocked_; }
    bool IsLevelMet() const;

private:
    void UpdateRequiredLevelLabel();

    const ConstructionSelectionServices& services_;
    Parts parts_;
    const MapObjects::BuildingDefinition* definition_ = nullptr;
    bool isLocked_ = false;
};

class BuildingSelectionCardUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* IconButton = nullptr;
        engine::SceneObject* SelectionObject = nullptr;
        engine::Text* BuildingIcon = nullptr;
        engine::Text* BuildingNameLabel = nullptr;
        engine::Text* BuildTimeLabel = nullptr;
        BuildingSelectionCardLockedContentUI* LockedContent = nullptr;
        engine::SceneObject* UnlockedContent = nullptr;
        engine::Text* BuildCostLabel = nullptr;
        engine::SceneObject* ConstructionLimitsContainer = nullptr;
        engine::Text* ConstructionLimitsLabel = nullptr;
    };
    BuildingSelectionCardUI(const ConstructionSelectionServices& services, Parts parts)
        : services_(services), parts_(parts)
    {}

    void Initialize(const MapObjects::BuildingDefinition& definition, bool showConstructionLimits);
    const MapObjects::BuildingDefinition* BuildingDefinition() const { return definition_; }
    bool IsLocked() const { return parts_.LockedContent && parts_.LockedContent->IsLocked(); }
    bool IsSelected() const;

    void UpdateLockedState();
    void UpdateCostState();
    void UpdateConstructionLimits(bool displayConstructionLimits);
    void OnIconClick();

    /// The card template under a parent; the card is initialised by the caller.
    static BuildingSelectionCardUI& Template(engine::SceneObject& parent,
                                             const ConstructionSelectionServices& services);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSelectionChanged(const BuildingSelectionChangedSignal& signal);
    void MarkForTutorial(const MapObjects::BuildingDefinition& definition);
    void RegisterTicks();
    void UnregisterTicks();

    const ConstructionSelectionServices& services_;
    Parts parts_;
    const MapObjects::BuildingDefinition* definition_ = nullptr;
    engine::Subscription onSelection_, onClick_;
    std::function<void()> lockTick_, costTick_;
    bool ticking_ = false;
};

/// The currency's in-text icon, a no-break space and the number, as every price shows it.
std::string PriceText(float price, Core::CurrencyType currency);

/// How many of the region's spawned buildings have this type id.
int CountBuildingsOfType(const IConstructionRegion& region, const MapObjects::BuildingDefinition& definition);

} // namespace QMX::Hud
