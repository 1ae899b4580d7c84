#pragma once

/// The HUD's mode views and the objects its features made, as the features after them and tests see them.

#include <vector>

namespace engine {
class SceneObject;
}

namespace QMX::Hud {

class ConstructionPlacementView;
class ConstructionSelectionViewController;
class HUDViewController;
class IConstructionRegion;
class ItemCollectionEmitter;
class ItemCollectionReceiver;
class MapViewController;
class ObjectDetailsView;
class OrderFulfillmentView;
class PremiumStoreViewUI;
class ResourceCounterUIBase;
class StrategicRegionTargetSelectionViewController;
class StrategicRegionViews;
class TargetSelectionViewController;
struct FeatureViewServices;

/// The eight mode views the controller switches between.
struct HudModeViews
{
    ConstructionSelectionViewController* ConstructionSelection = nullptr;
    ConstructionPlacementView* ConstructionPlacement = nullptr;
    MapViewController* Map = nullptr;
    TargetSelectionViewController* TargetSelection = nullptr;
    OrderFulfillmentView* OrderFulfillment = nullptr;
    StrategicRegionTargetSelectionViewController* StrategicRegionTargetSelection = nullptr;
    ObjectDetailsView* ObjectDetails = nullptr;
    PremiumStoreViewUI* PremiumStore = nullptr;
};

/// The HUD's objects as the features made them, for the features after them (and for tests).
struct HudSceneObjects
{
    engine::SceneObject* Canvas = nullptr;
    HUDViewController* Controller = nullptr;
    HudModeViews Views;
    /// The map mode's object, which the map's counters, bars and buttons go under.
    engine::SceneObject* MapView = nullptr;
    std::vector<ResourceCounterUIBase*> Counters;
    std::vector<ItemCollectionReceiver*> Receivers;
    ItemCollectionEmitter* Emitter = nullptr;
    StrategicRegionViews* StrategicViews = nullptr; // with a world only
    /// The region the construction modes build in (none without a world or a region of the composition's own).
    IConstructionRegion* ConstructionRegion = nullptr;
    /// The buildings' details services, which other features' details tabs share.
    FeatureViewServices* BuildingViews = nullptr;
};

} // namespace QMX::Hud
