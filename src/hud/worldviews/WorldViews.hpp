#pragma once
/// How buildings and cities look on the regional map: their models as the definition's emoji on its coloured
/// shape with a tap collider, the construction site while a building is built, and name plates over them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/Canvas.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/cities/CityVisualizer.hpp"
#include "mapobjects/definitions/MapObjectDefinitionInterfaces.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/mapviews/MapView.hpp"
#include "world/mapviews/MapViewLOD.hpp"
#include "world/mapviews/MapViewServices.hpp"

namespace engine {
class Mesh;
class Container;
class IFrameClock;
class Scene;
class SceneObject;
class SignalBus;
class TweenManager;
} // namespace engine

namespace QMX::Core {
class IMapViewUIConfig;
class ISharedResources;
} // namespace QMX::Core

namespace QMX::MapObjects {
struct MapPropsLibrary;
}

namespace QMX::Hud {

/// Whether the strategic map is shown, where the region's own plates give way to the regions' nameplates.
using StrategicMapShown = std::function<bool()>;

/// A name plate that follows a map object and goes with it; hidden while the object is inactive and while the
/// strategic map is shown.
class WorldObjectPlate final : public World::MapObjectMapView
{
public:
    using MapObjectMapView::MapObjectMapView;
    void HideOnStrategicMap(StrategicMapShown strategic) { strategic_ = std::move(strategic); }

protected:
    void LateUpdate() override;

private:
    StrategicMapShown strategic_;
};

/// The ring on the ground around a building while it is built or upgraded: a faint full circle and, over it, the
/// arc of the work done; out of sight while the work is paused (an upgradable building between upgrades).
class GroundProgressRing final : public engine::Component, public World::IFadeVisibility, public World::IProgressBar
{
public:
    /// Radii in the ground view's template units (its rectangle is 30 by 21 at scale 1).
    static constexpr float InnerRadius = 17, OuterRadius = 20;
    static constexpr int Segments = 48;

    /// Builds the "Ground" child the ground view scales to its building.
    void Build(engine::Color track, engine::Color done);
    void Show(bool show, bool animate) override;
    void StopFade() override {}
    void SetProgress(float progress) override;
    float Progress() const { return progress_; }
    bool Shown() const;

private:
    engine::Ref<engine::SceneObject> ground_;
    std::shared_ptr<engine::Mesh> arc_;
    float progress_ = -1;
};

/// What a plate's level of detail needs; without tweens, or before the scene has its map camera, a plate keeps
/// one size.
struct PlateDetail
{
    engine::TweenManager* Tweens = nullptr;
    engine::SignalBus* Bus = nullptr;
    /// The clock a construction site's dust moves by; none: it stands still.
    const engine::IFrameClock* Frames = nullptr;
};

struct WorldViews
{
    /// The colours of the construction and upgrade rings.
    static constexpr engine::Color ConstructionRingColour{0.98f, 0.72f, 0.2f, 1};
    static constexpr engine::Color UpgradeRingColour{0.35f, 0.75f, 1, 1};
    /// The text colours of a city area's "owned / most" billboard while a processor may still go there, and once
    /// it may not.
    static constexpr engine::Color CanPlaceTextColour{0.55f, 0.95f, 0.55f, 1};
    static constexpr engine::Color CannotPlaceTextColour{1, 0.45f, 0.4f, 1};

    /// The physics layer of the tap colliders (the local view's selectable buildings layer).
    static constexpr int TapLayer = 18;
    static constexpr int ModelSortingOrder = 40;
    static constexpr const char* ConstructionSiteEmoji = "\xF0\x9F\x9A\xA7"; // construction barrier
    static constexpr const char* FencePostEmoji = "\xF0\x9F\xAA\xB5";        // wood
    static constexpr const char* ConstructionColourKey = "ConstructionColor";
    /// The plates' canvas in the scene, made on first use.
    static constexpr const char* PlatesHostName = "RegionalMapViews";
    static constexpr int PlatesSortingOrder = 40;
    /// The mission marker's size on a building's entrance banner.
    static constexpr float EntranceIndicatorScale = 0.5f;

    /// A model under `parent`: the shape in its colour, the emoji over it, a box tap collider of its size
    /// unless the parent taps by its own.
    /// The model's base of that shape, a unit across; one mesh per shape, shared.
    static std::shared_ptr<engine::Mesh> ShapeMeshOf(MapObjects::GameModelDefinition::Shape shape);
    static engine::SceneObject& MakeModel(engine::SceneObject& parent, const MapObjects::GameModelDefinition& model,
                                          engine::Vec2 sizeKm, bool withTapCollider = true);
    /// A plate "<icon> <name>" in `fontSize` tracking `tracked`, in the scene's plates canvas; none without a
    /// configuration.
    static engine::SceneObject* MakePlate(const Core::IMapViewUIConfig* config, const Core::IIdentifiable& mapObject,
                                          engine::SceneObject& tracked, const std::string& text, float fontSize,
                                          StrategicMapShown strategic = {});
    /// Makes a plate's body shrink as the camera zooms out under the view's thresholds and, when `hiddenAtAndBelow`
    /// is given, fade out in that state and below; null when the plate keeps one size.
    static World::MapViewLOD* AddLevelOfDetail(engine::SceneObject& body, const PlateDetail& detail,
                                               Core::MapViewState view,
                                               std::optional<World::LodState> hiddenAtAndBelow = std::nullopt);
    /// Which city plates fade out as the camera zooms out: small cities' first, the main city's never.
    static std::optional<World::LodState> CityPlateHiddenAtAndBelow(World::CityRank rank);
    /// The name's font size of a city plate in the states it stays shown in while it shrinks: larger than at
    /// full size, so the name can still be read zoomed out; none for the plates that are gone by then.
    static std::vector<World::MapViewLODFontSize::LodFontElementSettings> CityPlateFontSizes(World::CityRank rank);
    /// Makes the name of a plate made by `MakePlate`, with its level of detail on `body`, take `fontSizes` in
    /// their states, and the plate's box grow or shrink with the name; nothing without a level of detail.
    static void FollowLevelOfDetail(engine::SceneObject& body, const PlateDetail& detail,
                                    const std::vector<World::MapViewLODFontSize::LodFontElementSettings>& fontSizes);
    /// The scene's plates canvas, made on first use.
    static engine::SceneObject& PlatesHost(engine::Scene& scene);
    static World::CameraLibrary* FindCameras(engine::Scene& scene);
    /// The plate's font size by city rank: the main city's largest.
    static float CityPlateFontSize(World::CityRank rank);

    /// Without props a building shows its model alone (no ground plate, no parts by level); without the shared
    /// resources a construction site keeps its own base colour.
    static MapObjects::BuildingViewLibrary Buildings(const Core::IMapViewUIConfig* config,
                                                     const PlateDetail& detail = {}, StrategicMapShown strategic = {},
                                                     const MapObjects::MapPropsLibrary* props = nullptr,
                                                     Core::ISharedResources* shared = nullptr);
    static MapObjects::CityViewLibrary Cities(const Core::IMapViewUIConfig* config, const PlateDetail& detail = {},
                                              StrategicMapShown strategic = {});

    /// The tweens and the signal bus of a scene's context, for its plates.
    static PlateDetail Detail(engine::Container& container);
    /// Binds both libraries where the building and city visualisers look them up.
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::Hud
