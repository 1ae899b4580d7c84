#pragma once

/// What the rest of the game shares with the tutorial: its vocabulary of triggers and pointable elements, its signals,
/// and whether one runs (features hold back while one does).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SignalBus;
}

namespace QMX::Core {

/// What the game reports while the player acts; a tutorial part waits for one of them. Saved in designer data by
/// number: 33 and 34 were retired.
enum class TutorialTrigger : int32_t
{
    TutorialDialogTap = 0,
    RegionDetailsOpen = 1,
    RegionActivation = 2,
    CameraZoom = 3,
    CameraMovement = 4,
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
    ExtractorItemsCollected = 15,
    CollectionMinigameStarted = 16,
    TargetSelectionViewStarted = 17,
    TargetSelectionConfirmed = 18,
    VehicleSelectedForMission = 19,
    VehicleSelectionChanged = 20,
    VehicleProductsPick = 21,
    VehicleProductsDrop = 22,
    MainWarehouseDetailsOpen = 23,
    RegionAccessBuildingMinigameStarted = 24,
    RegionAccessBuildingMinigameFinished = 25,
    DetailsViewClosed = 26,
    LargeCityDetailsOpened = 27,
    ProductOrderReadyToClaim = 28,
    UnlockWindowConfirmButton = 29,
    DropStashWindowOpened = 30,
    DropStashRewardsGranted = 31,
    T1BuildingConstructionSelected = 32,
    /// Nothing fires it: a part that waits for it never advances.
    T1BuildingConstructionPlacementConfirmation = 35,
    T1BuildingDetailsOpen = 36,
    ProcessorCraftQueued = 37,
    ProcessorProductionFinished = 38,
    UpgradesTabSelected = 39,
    UpgradableUpgradeStarted = 40,
    UpgradableUpgradeReadyToClaim = 41,
    UpgradableUpgradeClaimed = 42,
    BeetsStockpilingMissionDone = 43,
    SwitchedToGlobalView = 44,
    StrategicRegionDetailsOpened = 45,
    GlobalProductionTabOpened = 46,
    GlobalExtractorProductionFinish = 47,
    StrategicRegionTargetSelectionTargetSelected = 48,
    ProductSelectorItemPicked = 49,
};

/// Every trigger, in number order (designer data and tests walk them).
inline constexpr std::array<TutorialTrigger, 48> AllTutorialTriggers = [] {
    std::array<TutorialTrigger, 48> all{};
    int32_t n = 0;
    for (int32_t v = 0; v <= 49; ++v)
        if (v != 33 && v != 34) all[static_cast<size_t>(n++)] = static_cast<TutorialTrigger>(v);
    return all;
}();

/// The elements and map objects a tutorial part can point at or cut out of its overlay; stored by number.
enum class PointableObjectId : int32_t
{
    Undefined = 0,
    ConstructionHandle = 1,
    BuildButton = 2,
    TutorialDialog = 3,
    BasicCameraControlsDrag = 4,
    BasicCameraControlsZoom = 5,
    RegionActivationButton = 6,
    T0BuildingCard = 7,
    BuildingSelectionConfirmButton = 8,
    ExtractorBuilding = 9,
    ProcessorBuilding = 10,
    MainHqBuilding = 11,
    PremiumTimeBoostButton = 12,
    ClaimButton = 13,
    ExtractorProduction = 14,
    ExtractorStorage = 15,
    ExtractorCollectButton = 16,
    ExtractorSendButton = 17,
    ExtractorProductionProgress = 18,
    ExtractorStoredProductIcon = 19,
    ExtractorProductionProgressNoBoostButton = 20,
    VehicleSelectorDrag = 21,
    TargetSelectionMissionInfo = 22,
    VehicleSelectorCardsArea = 23,
    VehicleSelectorPickDrag = 24,
    T0VehicleModel = 25,
    RegionAccessBuildingUnloaderProgress = 26,
    RegionAccessBuildingUnloaderStats = 27,
    RegionAccessBuildingCollectButton = 28,
    RegionAccessBuildingStorage = 29,
    DetailsViewCloseButton = 30,
    MainCity = 31,
    ProductOrderNeeds = 32,
    ProductOrderRewards = 33,
    ProductOrderDeliverButton = 34,
    UnlockWindowConfirmButton = 35,
    OrderFulfillmentMissionInfo = 36,
    DropStashesDisplay = 37,
    DropStashWindowConfirmButton = 38,
    BuildingPlacementConfirmButton = 39,
    TargetSelectionViewConfirmButton = 40,
    OrderFullfillmentViewConfirmButton = 41,
    T1BuildingCard = 42,
    ProcessorMakeButton = 43,
    ProcessorProductionProgress = 44,
    ProcessorSendButton = 45,
    UpgradesTab = 46,
    UpgradePerksListing = 47,
    UpgradeButtonArea = 48,
    UpgradeButton = 49,
    UpgradeClaimButton = 50,
    UtilityCurrencyCounters = 51,
    SelectedVehicleCards = 52,
    ViewChangeButton = 53,
    MainRegion = 54,
    GlobalProductionTab = 55,
    GlobalProductionInfo = 56,
    StrategicRegionTargetSelectionProductSelectorFirstItem = 57,
    StrategicRegionTargetSelectionConfirmButton = 58,
    T0PlaneModel = 59,
    SecondRegion = 60,
};

inline constexpr int32_t PointableObjectIdCount = 61;

/// How a pointer shows its target.
enum class PointablePointerType : int32_t
{
    Point = 0,
    Tap = 1,
    Drag = 2,
    Pinch = 3,
    LookAt = 4,
    DragVertical = 5,
    DragHorizontal = 6,
};

/// Which side of the screen a tutorial's dialog window takes.
enum class TutorialWindowPosition : int32_t
{
    Left = 0,
    Right = 1,
};

/// The names the enumerators have in code (designer data and logs use them); empty for a value outside.
std::string_view EnumName(TutorialTrigger value);
std::string_view EnumName(PointableObjectId value);
std::string_view EnumName(PointablePointerType value);
std::string_view EnumName(TutorialWindowPosition value);
std::optional<TutorialTrigger> ParseTutorialTrigger(std::string_view name);
std::optional<PointableObjectId> ParsePointableObjectId(std::string_view name);
std::optional<PointablePointerType> ParsePointablePointerType(std::string_view name);
std::optional<TutorialWindowPosition> ParseTutorialWindowPosition(std::string_view name);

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

/// A pointable element or map object got its id after the tutorial part that names it began: the running part
/// points at it now.
struct PointableObjectSpawnedSignal
{
    PointableObjectId Id{};
};

/// An element that a part may cut out of its overlay got its id at run time.
struct TutorialUnmaskElementSpawnedSignal
{
    PointableObjectId Id{};
};

/// Declares the tutorial's signals; the tutorial's installer does this once in the game, test compositions too.
void DeclareTutorialSignals(engine::SignalBus& bus);

class ITutorialState
{
public:
    virtual ~ITutorialState() = default;
    /// The running tutorial's id, none while no tutorial runs (views hold back while one does).
    virtual std::optional<std::string> CurrentTutorial() const = 0;
};

} // namespace QMX::Core
