#pragma once

/// The HUD's modes and the signals that switch them; features fire these instead of switching modes directly.

#include <cstdint>
#include <optional>
#include <string>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "mapobjects/components/Targetable.hpp"

namespace QMX::MapObjects {
class BuildingDefinition;
}
namespace QMX::Economy {
class ProductOrder;
}

namespace QMX::Hud {

enum class HUDViewState : int32_t
{
    MapView = 0,
    ConstructionSelectionView = 1,
    ConstructionPlacementView = 2,
    TargetSelectionView = 3,
    OrderFulfillmentVehicleSelectionView = 4,
    StrategicRegionTargetSelectionView = 5,
    ObjectDetailsView = 6,
    PremiumStoreView = 7,
};

inline constexpr int HUDViewStateCount = 8;

class HUDViewBase;

/// The tab keys of the construction selection.
struct ConstructionSelectionViewTabs
{
    static constexpr const char* ProductionTabKey = "production";
    static constexpr const char* SpecialTabKey = "special";
};

/// Which tab of the construction selection opens and which building card is pre-selected.
struct ConstructionSelectionViewOpenIntent
{
    ConstructionSelectionViewOpenIntent(std::string selectedTab, std::optional<std::string> specificBuildingId)
        : SelectedTab(std::move(selectedTab)), SelectedBuildingId(std::move(specificBuildingId))
    {}
    std::string SelectedTab;
    std::optional<std::string> SelectedBuildingId;
};

struct StartConstructionSelectionViewSignal
{
    ConstructionSelectionViewOpenIntent OpenIntent;
};

using StartConstructionPlacementViewSignal = Core::StartConstructionPlacementViewSignal;

using ProductOrderFulfillmentVehicleSelectionStartedSignal =
    MapObjects::ProductOrderFulfillmentVehicleSelectionStartedSignal;

/// Fired by the controller after every mode switch, with the mode just entered.
struct HUDStateChangedSignal
{
    HUDViewState CurrentState = HUDViewState::MapView;
};

/// Fired by a mode view as its closing begins.
struct HudViewClosingSignal
{
    HUDViewBase* ClosingView = nullptr;
};

struct EnableHUDSignal
{};

struct DisableHUDSignal
{};

struct PremiumStoreSelectionChangedSignal
{};

/// A batch of products was collected from a building into the region's storage, one signal per product.
struct ProductCollectedSignal
{
    MapObjects::ProductTransfer Product;
};

/// An unlock to show; declared with the unlock window, which is told of unlocks through `IUnlockDisplayWindow`.
struct DisplayUnlockSignal
{
    std::string UnlockImage;
    std::string UnlockName;
};

} // namespace QMX::Hud
