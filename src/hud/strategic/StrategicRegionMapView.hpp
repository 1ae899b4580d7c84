#pragma once

/// A region's nameplate on the strategic map: its name on a plate coloured by the region's state, its stars
/// once activated, the products still needed while it opens and, from level 10, its extractor's stored output.

#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/mapviews/MapView.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace engine {
class Graphic;
class Image;
class Text;
} // namespace engine

namespace QMX::Core {
class ISharedResources;
}

namespace QMX::Economy {
class IProductLibrary;
}

namespace QMX::World {
class StrategicRegion;
class StrategicRegionTargetable;
} // namespace QMX::World

namespace QMX::Hud {

/// A shared colour by name; the game's own values where no shared resources are given.
engine::Color SharedColor(Core::ISharedResources* shared, const std::string& key);
/// Puts the graphic in a shared colour and keeps it there on every edit of the colour (once, in the fallback
/// colour, without the shared resources).
void FollowSharedColor(engine::Graphic& graphic, Core::ISharedResources* shared, const std::string& key);
/// A shared icon (an emoji) by name, with the same fallback.
std::string SharedSprite(Core::ISharedResources* shared, const std::string& key);
/// A product's emoji, or its id when no library knows it.
std::string ProductEmoji(const Economy::IProductLibrary* products, const std::string& productId);
/// What the plates over a region follow: its centre point, or the region itself without one.
engine::SceneObject& RegionCentre(World::StrategicRegion& region);

/// A HUD part that the map's plates do not show through: a plate meeting an active, visible cover is not drawn.
/// The vehicle cards' faces would otherwise let a little of the names under them show.
class MapPlateCover final : public engine::Component
{
public:
    /// Whether a screen rectangle meets any active cover.
    static bool Covers(const engine::Rect& screen);
    /// Draws the plate only while it is on screen and under no cover; `covered` remembers what was last found.
    static void Apply(World::Billboard& plate, bool& covered);

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Where it is seen, once a frame before the plates ask in their late update.
    void Update() override;

private:
    static std::vector<MapPlateCover*>& Active();
    engine::Rect seen_{};
    bool shown_ = false;
};

/// The region's name on a label.
class RegionNameUI final : public engine::Component
{
public:
    engine::Text* nameLabel = nullptr;
    void Initialize(const World::IStrategicRegion& region) { UpdateNamePlate(region); }
    void UpdateNamePlate(const World::IStrategicRegion& region);
};

/// Five stars in the region's tier colour, lit up to the level's place in its tier; grey until bound.
class RegionStarsUI final : public engine::Component
{
public:
    static constexpr int StarCount = 5;
    std::vector<engine::Image*> stars;

    void Initialize(World::IStrategicRegion& region);
    bool IsBound() const { return region_ != nullptr; }
    /// Lit stars: the level's place in its tier, counted from 1.
    int LitStars() const { return lit_; }

protected:
    void OnDestroy() override
    {
        onLevel_ = {};
        onTier_ = {};
    }

private:
    void Redraw();
    World::IStrategicRegion* region_ = nullptr;
    int lit_ = 0;
    engine::Subscription onLevel_, onTier_;
};

/// Shows the region extractor's product and what the region storage holds of it, from level 10 on.
class StrategicRegionExtractionStoredOutputIconUI final : public engine::Component
{
public:
    engine::Text* iconLabel = nullptr;
    engine::Text* amountLabel = nullptr;
    const Economy::IProductLibrary* products = nullptr;

    void Initialize(World::StrategicRegion& region);
    bool IsInitialized() const { return isInitialized_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Evaluate();
    void InitializeIcon();
    World::StrategicRegion* watchedRegion_ = nullptr;
    bool isInitialized_ = false;
    std::string productId_;
    std::vector<engine::Subscription> subscriptions_;
};

/// The products still needed while the region is being opened, a tick for each one delivered.
class StrategicRegionProductFulfillmentUI final : public engine::Component
{
public:
    engine::SceneObject* itemsHost = nullptr;
    float fontSize = 30;
    Core::ISharedResources* shared = nullptr;
    const Economy::IProductLibrary* products = nullptr;

    void Initialize(World::StrategicRegion& region);
    bool IsInitialized() const { return isInitialized_; }
    /// The texts of the needs shown, in order.
    std::vector<std::string> ShownNeeds() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Evaluate();
    void Refresh();
    World::StrategicRegion* watchedRegion_ = nullptr;
    bool isInitialized_ = false;
    std::vector<engine::Ref<engine::Text>> items_;
    std::vector<int64_t> shownAmounts_;
    std::vector<engine::Subscription> subscriptions_;
};

class StrategicRegionMapView final : public World::MapView
{
public:
    engine::Image* regionNamePlate = nullptr;
    engine::Text* regionNameText = nullptr;
    StrategicRegionExtractionStoredOutputIconUI* regionExtractionUI = nullptr;
    StrategicRegionProductFulfillmentUI* regionFulfillmentUI = nullptr;

    StrategicRegionMapView(const Core::IMapViewUIConfig& config, const World::CameraLibrary* cameras,
                           const World::StrategicCurvatureHandler* curvature, Core::ISharedResources* shared)
        : MapView(config, cameras, curvature), shared_(shared)
    {}

    float MapViewHeight() const override;
    /// Places the plate under the host and follows the region's centre from then on.
    void Initialize(World::StrategicRegion& region, engine::SceneObject& billboardsHost);
    World::StrategicRegion* WatchedRegion() const { return watchedStrategicRegion_; }

    /// Plate and text colours by state; a state outside the four throws std::out_of_range.
    static std::pair<const char*, const char*> ColorKeysFor(World::RegionState state);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EvaluateStateView();
    void EvaluateVisuals();

    World::StrategicRegion* watchedStrategicRegion_ = nullptr;
    bool covered_ = false;
    Core::ISharedResources* shared_;
    engine::Subscription onState_, onReinitialized_;
};

/// The nameplate template: created without a parent, then `Initialize` places it.
struct StrategicRegionMapViewTemplate
{
    static StrategicRegionMapView& Create(engine::Scene& scene, const Core::IMapViewUIConfig& config,
                                          const World::CameraLibrary* cameras,
                                          const World::StrategicCurvatureHandler* curvature,
                                          Core::ISharedResources* shared, const Economy::IProductLibrary* products);
};

} // namespace QMX::Hud
