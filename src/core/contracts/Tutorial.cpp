/*
 * Translates the tutorial's enumerations to and from text and declares its signals on a bus. Four
 * constant tables pair enumerators with their names, and two templates scan them, one from value
 * to name and the other from name to value. The public EnumName overloads and Parse functions only
 * choose the table, so both directions read the same rows. A value without a row gives an empty
 * view and an unknown name gives nullopt; neither throws. The tables are compile-time constants,
 * so lookups need no set-up and share no mutable state.
 */
#include "core/contracts/Tutorial.hpp"

#include "engine/signals/SignalBus.hpp"

namespace QMX::Core {

namespace {

/// An enumerator and the name it has in code.
template <class E> struct NameOf
{
    E Value;
    // Views a string literal, which lives as long as the program, so a name handed out stays valid
    // and nobody has to free it.
    std::string_view Name;
};

// A new trigger needs a row here as well as its enumerator: without one the code still compiles,
// but the trigger gets an empty name and its text does not parse. Rows are found by comparison,
// not by index, so their order need not follow the enumeration; if a value or name were repeated,
// the first row would win.
constexpr NameOf<TutorialTrigger> Triggers[] = {
    {TutorialTrigger::TutorialDialogTap, "TutorialDialogTap"},
    {TutorialTrigger::RegionDetailsOpen, "RegionDetailsOpen"},
    {TutorialTrigger::RegionActivation, "RegionActivation"},
    {TutorialTrigger::CameraZoom, "CameraZoom"},
    {TutorialTrigger::CameraMovement, "CameraMovement"},
    {TutorialTrigger::BuildButtonTap, "BuildButtonTap"},
    {TutorialTrigger::ConstructionHandleMoved, "ConstructionHandleMoved"},
    {TutorialTrigger::T0BuildingConstructionSelected, "T0BuildingConstructionSelected"},
    {TutorialTrigger::BuildingConstructionSelectionConfirmation, "BuildingConstructionSelectionConfirmation"},
    {TutorialTrigger::BuildingConstructionCorrectPlacement, "BuildingConstructionCorrectPlacement"},
    {TutorialTrigger::BuildingConstructionPlacementConfirmation, "BuildingConstructionPlacementConfirmation"},
    {TutorialTrigger::T0BuildingDetailsOpen, "T0BuildingDetailsOpen"},
    {TutorialTrigger::AnyPurchasableBecameReadyToClaim, "AnyPurchasableBecameReadyToClaim"},
    {TutorialTrigger::AnyClaim, "AnyClaim"},
    {TutorialTrigger::ExtractorProductionFinish, "ExtractorProductionFinish"},
    {TutorialTrigger::ExtractorItemsCollected, "ExtractorItemsCollected"},
    {TutorialTrigger::CollectionMinigameStarted, "CollectionMinigameStarted"},
    {TutorialTrigger::TargetSelectionViewStarted, "TargetSelectionViewStarted"},
    {TutorialTrigger::TargetSelectionConfirmed, "TargetSelectionConfirmed"},
    {TutorialTrigger::VehicleSelectedForMission, "VehicleSelectedForMission"},
    {TutorialTrigger::VehicleSelectionChanged, "VehicleSelectionChanged"},
    {TutorialTrigger::VehicleProductsPick, "VehicleProductsPick"},
    {TutorialTrigger::VehicleProductsDrop, "VehicleProductsDrop"},
    {TutorialTrigger::MainWarehouseDetailsOpen, "MainWarehouseDetailsOpen"},
    {TutorialTrigger::RegionAccessBuildingMinigameStarted, "RegionAccessBuildingMinigameStarted"},
    {TutorialTrigger::RegionAccessBuildingMinigameFinished, "RegionAccessBuildingMinigameFinished"},
    {TutorialTrigger::DetailsViewClosed, "DetailsViewClosed"},
    {TutorialTrigger::LargeCityDetailsOpened, "LargeCityDetailsOpened"},
    {TutorialTrigger::ProductOrderReadyToClaim, "ProductOrderReadyToClaim"},
    {TutorialTrigger::UnlockWindowConfirmButton, "UnlockWindowConfirmButton"},
    {TutorialTrigger::DropStashWindowOpened, "DropStashWindowOpened"},
    {TutorialTrigger::DropStashRewardsGranted, "DropStashRewardsGranted"},
    {TutorialTrigger::T1BuildingConstructionSelected, "T1BuildingConstructionSelected"},
    {TutorialTrigger::T1BuildingConstructionPlacementConfirmation, "T1BuildingConstructionPlacementConfirmation"},
    {TutorialTrigger::T1BuildingDetailsOpen, "T1BuildingDetailsOpen"},
    {TutorialTrigger::ProcessorCraftQueued, "ProcessorCraftQueued"},
    {TutorialTrigger::ProcessorProductionFinished, "ProcessorProductionFinished"},
    {TutorialTrigger::UpgradesTabSelected, "UpgradesTabSelected"},
    {TutorialTrigger::UpgradableUpgradeStarted, "UpgradableUpgradeStarted"},
    {TutorialTrigger::UpgradableUpgradeReadyToClaim, "UpgradableUpgradeReadyToClaim"},
    {TutorialTrigger::UpgradableUpgradeClaimed, "UpgradableUpgradeClaimed"},
    {TutorialTrigger::BeetsStockpilingMissionDone, "BeetsStockpilingMissionDone"},
    {TutorialTrigger::SwitchedToGlobalView, "SwitchedToGlobalView"},
    {TutorialTrigger::StrategicRegionDetailsOpened, "StrategicRegionDetailsOpened"},
    {TutorialTrigger::GlobalProductionTabOpened, "GlobalProductionTabOpened"},
    {TutorialTrigger::GlobalExtractorProductionFinish, "GlobalExtractorProductionFinish"},
    {TutorialTrigger::StrategicRegionTargetSelectionTargetSelected, "StrategicRegionTargetSelectionTargetSelected"},
    {TutorialTrigger::ProductSelectorItemPicked, "ProductSelectorItemPicked"},
};

// Undefined is an ordinary row, so the text "Undefined" parses to an optional that holds that
// enumerator, while an unknown name gives nullopt; a caller that wants a real object must check
// for both. Text has to repeat the spelling in the row letter for letter, as in
// OrderFullfillmentViewConfirmButton with its double l.
constexpr NameOf<PointableObjectId> Pointables[] = {
    {PointableObjectId::Undefined, "Undefined"},
    {PointableObjectId::ConstructionHandle, "ConstructionHandle"},
    {PointableObjectId::BuildButton, "BuildButton"},
    {PointableObjectId::TutorialDialog, "TutorialDialog"},
    {PointableObjectId::BasicCameraControlsDrag, "BasicCameraControlsDrag"},
    {PointableObjectId::BasicCameraControlsZoom, "BasicCameraControlsZoom"},
    {PointableObjectId::RegionActivationButton, "RegionActivationButton"},
    {PointableObjectId::T0BuildingCard, "T0BuildingCard"},
    {PointableObjectId::BuildingSelectionConfirmButton, "BuildingSelectionConfirmButton"},
    {PointableObjectId::ExtractorBuilding, "ExtractorBuilding"},
    {PointableObjectId::ProcessorBuilding, "ProcessorBuilding"},
    {PointableObjectId::MainHqBuilding, "MainHqBuilding"},
    {PointableObjectId::PremiumTimeBoostButton, "PremiumTimeBoostButton"},
    {PointableObjectId::ClaimButton, "ClaimButton"},
    {PointableObjectId::ExtractorProduction, "ExtractorProduction"},
    {PointableObjectId::ExtractorStorage, "ExtractorStorage"},
    {PointableObjectId::ExtractorCollectButton, "ExtractorCollectButton"},
    {PointableObjectId::ExtractorSendButton, "ExtractorSendButton"},
    {PointableObjectId::ExtractorProductionProgress, "ExtractorProductionProgress"},
    {PointableObjectId::ExtractorStoredProductIcon, "ExtractorStoredProductIcon"},
    {PointableObjectId::ExtractorProductionProgressNoBoostButton, "ExtractorProductionProgressNoBoostButton"},
    {PointableObjectId::VehicleSelectorDrag, "VehicleSelectorDrag"},
    {PointableObjectId::TargetSelectionMissionInfo, "TargetSelectionMissionInfo"},
    {PointableObjectId::VehicleSelectorCardsArea, "VehicleSelectorCardsArea"},
    {PointableObjectId::VehicleSelectorPickDrag, "VehicleSelectorPickDrag"},
    {PointableObjectId::T0VehicleModel, "T0VehicleModel"},
    {PointableObjectId::RegionAccessBuildingUnloaderProgress, "RegionAccessBuildingUnloaderProgress"},
    {PointableObjectId::RegionAccessBuildingUnloaderStats, "RegionAccessBuildingUnloaderStats"},
    {PointableObjectId::RegionAccessBuildingCollectButton, "RegionAccessBuildingCollectButton"},
    {PointableObjectId::RegionAccessBuildingStorage, "RegionAccessBuildingStorage"},
    {PointableObjectId::DetailsViewCloseButton, "DetailsViewCloseButton"},
    {PointableObjectId::MainCity, "MainCity"},
    {PointableObjectId::ProductOrderNeeds, "ProductOrderNeeds"},
    {PointableObjectId::ProductOrderRewards, "ProductOrderRewards"},
    {PointableObjectId::ProductOrderDeliverButton, "ProductOrderDeliverButton"},
    {PointableObjectId::UnlockWindowConfirmButton, "UnlockWindowConfirmButton"},
    {PointableObjectId::OrderFulfillmentMissionInfo, "OrderFulfillmentMissionInfo"},
    {PointableObjectId::DropStashesDisplay, "DropStashesDisplay"},
    {PointableObjectId::DropStashWindowConfirmButton, "DropStashWindowConfirmButton"},
    {PointableObjectId::BuildingPlacementConfirmButton, "BuildingPlacementConfirmButton"},
    {PointableObjectId::TargetSelectionViewConfirmButton, "TargetSelectionViewConfirmButton"},
    {PointableObjectId::OrderFullfillmentViewConfirmButton, "OrderFullfillmentViewConfirmButton"},
    {PointableObjectId::T1BuildingCard, "T1BuildingCard"},
    {PointableObjectId::ProcessorMakeButton, "ProcessorMakeButton"},
    {PointableObjectId::ProcessorProductionProgress, "ProcessorProductionProgress"},
    {PointableObjectId::ProcessorSendButton, "ProcessorSendButton"},
    {PointableObjectId::UpgradesTab, "UpgradesTab"},
    {PointableObjectId::UpgradePerksListing, "UpgradePerksListing"},
    {PointableObjectId::UpgradeButtonArea, "UpgradeButtonArea"},
    {PointableObjectId::UpgradeButton, "UpgradeButton"},
    {PointableObjectId::UpgradeClaimButton, "UpgradeClaimButton"},
    {PointableObjectId::UtilityCurrencyCounters, "UtilityCurrencyCounters"},
    {PointableObjectId::SelectedVehicleCards, "SelectedVehicleCards"},
    {PointableObjectId::ViewChangeButton, "ViewChangeButton"},
    {PointableObjectId::MainRegion, "MainRegion"},
    {PointableObjectId::GlobalProductionTab, "GlobalProductionTab"},
    {PointableObjectId::GlobalProductionInfo, "GlobalProductionInfo"},
    {PointableObjectId::StrategicRegionTargetSelectionProductSelectorFirstItem,
     "StrategicRegionTargetSelectionProductSelectorFirstItem"},
    {PointableObjectId::StrategicRegionTargetSelectionConfirmButton, "StrategicRegionTargetSelectionConfirmButton"},
    {PointableObjectId::T0PlaneModel, "T0PlaneModel"},
    {PointableObjectId::SecondRegion, "SecondRegion"},
};

// Drag is also the beginning of DragVertical and DragHorizontal. Names are compared whole, so
// "DragVertical" passes over the Drag row and matches its own, whatever the order of the rows.
constexpr NameOf<PointablePointerType> PointerTypes[] = {
    {PointablePointerType::Point, "Point"},
    {PointablePointerType::Tap, "Tap"},
    {PointablePointerType::Drag, "Drag"},
    {PointablePointerType::Pinch, "Pinch"},
    {PointablePointerType::LookAt, "LookAt"},
    {PointablePointerType::DragVertical, "DragVertical"},
    {PointablePointerType::DragHorizontal, "DragHorizontal"},
};

// "Right" misses the first row and matches the second, while "right" matches neither, because case
// counts.
constexpr NameOf<TutorialWindowPosition> WindowPositions[] = {
    {TutorialWindowPosition::Left, "Left"},
    {TutorialWindowPosition::Right, "Right"},
};

// The table comes by reference so that it keeps its array type; passed by value it would decay to
// a pointer, and the range loop would have no end to stop at.
template <class Table, class E> std::string_view NameIn(const Table& table, E value)
{
    // A linear scan that stops at the first equal value: TutorialTrigger::CameraZoom is found on
    // the fourth row, after three misses.
    for (const auto& entry : table)
        if (entry.Value == value) return entry.Name;
    // Reached for a value with no row, for instance a number cast to the enumeration. The view is
    // empty and its data pointer is null, so test it with empty() before handing it to code that
    // expects a C string.
    return {};
}

// E stands first because it appears only in the return type and cannot be deduced: callers name it
// and leave Table to the compiler.
template <class E, class Table> std::optional<E> ParseIn(const Table& table, std::string_view name)
{
    for (const auto& entry : table)
        if (entry.Name == name) return entry.Value;
    // Nullopt keeps a failed parse apart from every enumerator, even one whose number is 0, so
    // test the optional and not the value inside. An empty name ends here too, since no row has an
    // empty text.
    return std::nullopt;
}

} // namespace

std::string_view EnumName(TutorialTrigger value)
{
    return NameIn(Triggers, value);
}

// The Parse functions differ by name because they all take the same string_view, and C++ cannot
// overload on the return type alone; EnumName can be overloaded, as its argument type differs.
std::optional<TutorialTrigger> ParseTutorialTrigger(std::string_view name)
{
    return ParseIn<TutorialTrigger>(Triggers, name);
}

std::string_view EnumName(PointableObjectId value)
{
    return NameIn(Pointables, value);
}

// Reverses the overload above for every object that has a row: PointableObjectId::MainCity becomes
// "MainCity", which parses back to the same enumerator.
std::optional<PointableObjectId> ParsePointableObjectId(std::string_view name)
{
    return ParseIn<PointableObjectId>(Pointables, name);
}

std::string_view EnumName(PointablePointerType value)
{
    return NameIn(PointerTypes, value);
}

std::optional<PointablePointerType> ParsePointablePointerType(std::string_view name)
{
    return ParseIn<PointablePointerType>(PointerTypes, name);
}

std::string_view EnumName(TutorialWindowPosition value)
{
    return NameIn(WindowPositions, value);
}

// There is no fallback side: text other than "Left" or "Right" gives nullopt, and the caller has
// to choose a default.
std::optional<TutorialWindowPosition> ParseTutorialWindowPosition(std::string_view name)
{
    return ParseIn<TutorialWindowPosition>(WindowPositions, name);
}

void DeclareTutorialSignals(engine::SignalBus& bus)
{
    // A start request and a trigger always have the tutorial listening; a back trigger and late elements may not.
    bus.Declare<StartTutorialSignal>();
    bus.Declare<FireTutorialTriggerSignal>();
    // From here on the argument true marks the signals that may find nobody listening; the two
    // above leave it out because their listener is expected. A signal added to this list needs the
    // same decision.
    bus.Declare<FireTutorialBackTriggerSignal>(true);
    bus.Declare<PointableObjectSpawnedSignal>(true);
    bus.Declare<TutorialUnmaskElementSpawnedSignal>(true);
}

} // namespace QMX::Core
