#pragma once

/// What the UI needs of the tutorial before it exists: whether one runs, and the triggers views report.

#include <cstdint>
#include <optional>
#include <string>

namespace QMX::Core {

enum class TutorialTrigger : int32_t
{
    RegionDetailsOpen = 1,
    RegionActivation = 2,
    CameraZoom = 3,
    BuildButtonTap = 5,
    ConstructionHandleMoved = 6,
    T0BuildingConstructionSelected = 7,
    BuildingConstructionSelectionConfirmation = 8,
    BuildingConstructionCorrectPlacement = 9,
    BuildingConstructionPlacementConfirmation = 10,
    T0BuildingDetailsOpen = 11,
    AnyPurchasableBecameReadyToClaim = 12,
    AnyClaim = 13,
    ExtractorProductionFinish = 14,
    TargetSelectionViewStarted = 17,
    TargetSelectionConfirmed = 18,
    VehicleSelectedForMission = 19,
    VehicleSelectionChanged = 20,
    VehicleProductsPick = 21,
    VehicleProductsDrop = 22,
    MainWarehouseDetailsOpen = 23,
    DetailsViewClosed = 26,
    LargeCityDetailsOpened = 27,
    ProductOrderReadyToClaim = 28,
    UnlockWindowConfirmButton = 29,
    DropStashWindowOpened = 30,
    DropStashRewardsGranted = 31,
    T1BuildingConstructionSelected = 32,
    T1BuildingDetailsOpen = 36,
    ProcessorCraftQueued = 37,
    ProcessorProductionFinished = 38,
    UpgradesTabSelected = 39,
    UpgradableUpgradeStarted = 40,
    UpgradableUpgradeReadyToClaim = 41,
    UpgradableUpgradeClaimed = 42,
    StrategicRegionDetailsOpened = 45,
    GlobalProductionTabOpened = 46,
    GlobalExtractorProductionFinish = 47,
    StrategicRegionTargetSelectionTargetSelected = 48,
    ProductSelectorItemPicked = 49,
};

struct FireTutorialTriggerSignal
{
    TutorialTrigger Trigger{};
};

struct FireTutorialBackTriggerSignal
{
    TutorialTrigger Trigger{};
};

/// Asks the tutorial system to start a tutorial by its id.
struct StartTutorialSignal
{
    std::string TutorialId;
};

class ITutorialState
{
public:
    virtual ~ITutorialState() = default;
    /// The running tutorial's id, none while no tutorial runs (views hold back while one does).
    virtual std::optional<std::string> CurrentTutorial() const = 0;
};

/// Until the tutorial is built: none ever runs.
class NoTutorial final : public ITutorialState
{
public:
    std::optional<std::string> CurrentTutorial() const override { return std::nullopt; }
};

} // namespace QMX::Core
