#pragma once

/// The labels a plane selection puts over the strategic regions: what a region being opened still needs, and
/// what an opened region holds in its storage. Each hangs under the region's nameplate and follows the map as
/// the nameplate does; their contents are taken once, when the selection starts.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "hud/strategic/StrategicViewServices.hpp"
#include "world/mapviews/MapView.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace engine {
class Scene;
class Text;
class TweenManager;
} // namespace engine

namespace QMX::Economy {
class IProductDefinition;
class Product;
} // namespace QMX::Economy

namespace QMX::MapObjects {
class Storage;
}

namespace QMX::UI {
class ProductIconBuilder;
class ProductIconUI;
} // namespace QMX::UI

namespace QMX::World {
class IStrategicRegion;
class StrategicRegion;
} // namespace QMX::World

namespace QMX::Hud {

/// A row of product tiles: at most `MaxShownIcons`, then "+N" for the rest, or a line saying the storage is
/// empty. The tiles show copies of the stacks given, so a label never outlives what it shows.
class StrategicRegionStorageDisplayUI final : public engine::Component
{
public:
    static constexpr std::size_t MaxShownIcons = 3;
    /// The tiles are drawn at this share of their size, so their amounts read like the nameplates' names.
    static constexpr float IconScale = 0.6f;

    /// The row the tiles stand in, after the badge.
    engine::SceneObject* iconsHost = nullptr;
    engine::SceneObject* badge = nullptr;
    engine::Text* moreLabel = nullptr;
    engine::Text* emptyLabel = nullptr;
    engine::TweenManager* tweens = nullptr;
    const Economy::IProductLibrary* products = nullptr;

    /// Every stored product with an amount of 1 or more, in the storage's order.
    void Initialize(const MapObjects::Storage& storage, UI::ProductIconBuilder& builder);
    /// The stacks given, in order; products that neither the library nor the storage knows are left out.
    void ShowStacks(const std::vector<MapObjects::ProductTransfer>& stacks, UI::ProductIconBuilder& builder,
                    const MapObjects::Storage* storage = nullptr);
    void ClearIcons();

    /// The stacks on tiles, in order.
    std::vector<MapObjects::ProductTransfer> Shown() const;
    /// How many stacks "+N" stands for.
    std::size_t NotShown() const { return notShown_; }
    const std::vector<engine::Ref<UI::ProductIconUI>>& SpawnedIcons() const { return spawnedIcons_; }

protected:
    void OnDestroy() override;

private:
    const Economy::IProductDefinition* DefinitionOf(const std::string& productId,
                                                    const MapObjects::Storage* storage) const;

    std::vector<std::unique_ptr<Economy::Product>> stacks_;
    std::vector<engine::Ref<UI::ProductIconUI>> spawnedIcons_;
    std::vector<engine::Ref<engine::SceneObject>> holders_;
    std::size_t notShown_ = 0;
};

/// The base of the two labels: follows the region's centre a little above its nameplate, hanging below it.
class StrategicRegionTargetSelectionMapView : public World::MapView
{
public:
    StrategicRegionStorageDisplayUI* display = nullptr;

    using MapView::MapView;
    float MapViewHeight() const override;
    World::StrategicRegion* WatchedRegion() const { return region_; }

protected:
    /// Names the label "<id>_<city>_<kind>" and starts following the region under the host.
    void Track(World::StrategicRegion& region, engine::SceneObject& host, const char* kind);
    void LateUpdate() override;

private:
    World::StrategicRegion* region_ = nullptr;
    bool covered_ = false;
};

/// Over a region being opened: what it still needs, a tick for each need that is on its way in full.
class StrategicRegionTargetSelectionActivatedMapView final : public StrategicRegionTargetSelectionMapView
{
public:
    using StrategicRegionTargetSelectionMapView::StrategicRegionTargetSelectionMapView;
    void Initialize(World::StrategicRegion& region, engine::SceneObject& host, Core::ISharedResources* shared);
};

/// Over an opened region: what its storage holds.
class StrategicRegionTargetSelectionOpenMapView final : public StrategicRegionTargetSelectionMapView
{
public:
    using StrategicRegionTargetSelectionMapView::StrategicRegionTargetSelectionMapView;
    void Initialize(World::StrategicRegion& region, engine::SceneObject& host);
};

/// The two label templates and the canvas they stand on, above the nameplates and below the HUD.
class MapViewLibrary final : public engine::Component
{
public:
    static constexpr int CanvasSortingOrder = 60;

    MapViewLibrary(StrategicViewServices services, engine::TweenManager* tweens) : services_(services), tweens_(tweens)
    {}

    /// The regions in the world's order; none without a world.
    std::vector<World::IStrategicRegion*> Regions() const;
    /// The label a region shows during a plane selection: none for a closed region, what it still needs while
    /// it opens, its storage once opened.
    StrategicRegionTargetSelectionMapView* SpawnFor(World::StrategicRegion& region);
    StrategicRegionTargetSelectionActivatedMapView& StrategicRegionTargetSelectionActivatedMapViewTemplate();
    StrategicRegionTargetSelectionOpenMapView& StrategicRegionTargetSelectionOpenMapViewTemplate();

    /// The labels' canvas ("TargetingViewBillboards") with this library on it.
    static MapViewLibrary& Build(engine::Scene& scene, const StrategicViewServices& services,
                                 engine::TweenManager* tweens);

private:
    template <class View> View& Create(const char* name, const char* badge);

    StrategicViewServices services_;
    engine::TweenManager* tweens_;
};

} // namespace QMX::Hud
