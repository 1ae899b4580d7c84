/*
 * Builds what the player sees of a vehicle on the map and offers it to the vehicle code as a
 * library of functions. InstallBindings registers the library, Library wraps MakeModel and
 * MakePlate in lambdas, and cars and planes share the same two. A model becomes a child of the
 * vehicle's object; a plate is an object of its own in the scene that is handed to the plates
 * canvas and follows the vehicle. The configuration, props and clock are held as plain pointers,
 * so they must outlive the library and what it builds.
 */
#include "hud/vehicles/VehicleViews.hpp"

#include "core/behaviours/VehicleProps.hpp"
#include "core/config/GameConfig.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/vehicles/TransporterVehicleViews.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "transport/vehicles/Vehicle.hpp"

namespace QMX::Hud {
namespace {

const engine::Color PlateColour{0.1f, 0.13f, 0.2f, 1};
const engine::Color CargoColour{0.16f, 0.4f, 0.22f, 1};

} // namespace

namespace {

/// The trailer behind the truck, turning late about its hitch. The model's forward is its −y.
void AddTrailer(engine::SceneObject& model, const MapObjects::TrailerProps& trailer, const engine::IFrameClock& frames)
{
    // Forward is −y, so +0.4 lies behind the truck. The model is scaled to its size in km: on a 4
    // km car the hitch sits 1.6 km behind the centre.
    engine::SceneObject& hitch = model.AddChild("Hitch");
    hitch.Transform().SetLocalPosition({0, 0.4f, 0});
    // The cargo holds the trailer's look a level down, so that the body's shake leaves its heading alone.
    engine::SceneObject& cargo = model.AddChild("Cargo");
    // Half the length puts the trailer's front edge on the hitch: with a length of 0.8 its centre
    // is at 0.8 and it spans 0.4 to 1.2.
    cargo.Transform().SetLocalPosition({0, 0.4f + trailer.Length / 2, 0.005f});
    engine::SceneObject& body = cargo.AddChild("Trailer");
    // The square mesh is one unit wide, so width and length serve directly as the scale.
    body.Transform().SetLocalScale({trailer.Width, trailer.Length, 1});
    body.AddComponent<engine::MeshFilter>().Mesh = WorldViews::ShapeMeshOf(MapObjects::GameModelDefinition::Shape::Square);
    auto& renderer = body.AddComponent<engine::MeshRenderer>();
    renderer.SortingOrder = WorldViews::ModelSortingOrder;
    // A material of its own, so that the colour set below reaches no other trailer.
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->Name = "Trailer";
    renderer.SharedMaterial->MainColor = trailer.Colour;
    auto& turning = model.AddComponent<Core::LongVehicleTurning>(frames);
    turning.Truck = &model;
    turning.Cargo = &cargo;
    turning.pivotPoint = &hitch;
}

} // namespace

engine::SceneObject* VehicleViews::MakeModel(Transport::Vehicle& vehicle, const MapObjects::MapPropsLibrary* props,
                                             const engine::IFrameClock* frames)
{
    // A copy, so the fallback below leaves the definition, which other vehicles may share, as it
    // is.
    MapObjects::GameModelDefinition model = vehicle.VehicleDefinitionData().GameModel();
    if (!model.IsSet()) {
        model.Emoji = vehicle.Icon();
        model.BaseShape = MapObjects::GameModelDefinition::Shape::Circle;
        model.BaseColour = {0.95f, 0.95f, 0.95f, 0.9f};
    }
    // Whatever is not a car counts as an aircraft here: it gets the larger size and none of the
    // car's extras.
    const bool aircraft = vehicle.VehicleDefinitionData().Type() != Core::VehicleType::Car;
    const float size = aircraft ? AircraftSizeKm : CarSizeKm;
    engine::SceneObject& made = WorldViews::MakeModel(vehicle.Object(), model, {size, size}, false);
    // Traffic is scenery: its picture alone, without the plate that marks the player's own vehicles.
    if (!vehicle.IsPlayerVehicle())
        if (auto* base = made.GetComponent<engine::MeshRenderer>()) base->SetEnabled(false);
    // The extras need both the props and the clock; without either one a car keeps the plain
    // model.
    if (aircraft || !props || !frames) return &made;

    const MapObjects::VehicleProps& looks = props->Vehicles;
    // Trailers are listed by vehicle type; a type without an entry drives without one.
    const auto trailer = looks.Trailers.find(vehicle.VehicleDefinitionData().VehicleTypeId());
    if (trailer != looks.Trailers.end()) AddTrailer(made, trailer->second, *frames);
    auto& highlight = made.AddComponent<Core::CarHighlightSpawner>();
    highlight.highlightMaterial = std::make_shared<engine::Material>();
    highlight.highlightMaterial->Name = "CarHighlight";
    highlight.highlightMaterial->MainColor = looks.HighlightColour;
    highlight.outline = looks.HighlightOutline;
    // The shake goes on the picture, not on the model, whose transform the trailer's turning works
    // from. A model whose emoji has no sprite has no such child and stays still.
    if (looks.ShakeWhileIdle)
        if (engine::SceneObject* body = made.FindChild("Emoji")) body->AddComponent<Core::VehicleShake>(*frames);
    return &made;
}

engine::SceneObject* VehicleViews::MakePlate(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                             Transport::Vehicle& vehicle)
{
    if (!config) return nullptr;
    engine::Scene& scene = vehicle.Object().Scene();
    engine::SceneObject& root = scene.CreateObject("TransporterVehicleMapView");
    engine::UiBuilder b(root);
    // With the font at 22 the plate is 36 high and 22 × 6 = 132 wide.
    const float height = PlateFontSize + 14;
    b.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0}).Size({PlateFontSize * 6, height});
    root.AddComponent<engine::Canvas>();
    // The looks inside a body that the level of detail scales (the billboard sets the root's own scale).
    engine::UiBuilder body = b.Child("Body");
    body.Stretch();

    // Empty: the vehicle's own icon on a small dark plate.
    engine::UiBuilder empty = body.Child("EmptyState");
    // Starts at full opacity while the cargo look below starts at zero, so a new plate reads as
    // empty until its view decides otherwise.
    empty.Size({height + 8, height}).Group(1, false, false);
    empty.Child("Plate").Stretch().Image(PlateColour);
    empty.Child("VehicleIcon").Stretch().Label(vehicle.Icon(), PlateFontSize);

    // Cargo: the first product's icon and the carried total on a green plate.
    engine::UiBuilder cargo = body.Child("FilledState");
    cargo.Stretch().Group(0, false, false);
    cargo.Child("Plate").Stretch().Image(CargoColour);
    engine::UiBuilder icon = cargo.Child("GoodsIcon");
    // The icon takes 36 units from x = 4 and so ends at 40, which is where the label's left margin
    // of height + 4 begins.
    icon.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({height, 0}).Position({4, 0}).Label("", PlateFontSize);
    engine::UiBuilder tonnage = cargo.Child("TonnageLabel");
    tonnage.Stretch({height + 4, 8, 0, 0})
        .Label("0", PlateFontSize, engine::Color::White(), engine::TextAnchor::MiddleLeft);

    // Taps go through the plate to the vehicle below.
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;
    // Zoomed out, the plates of the cars would cover the map: they go.
    WorldViews::AddLevelOfDetail(body.Object(), detail, vehicle.TapableAtViewState(), World::LodState::Low);
    // The texts and canvas groups must exist by now, since the view receives them as pointers. It
    // sits on the body, while the view that follows the vehicle sits on the root.
    auto& content = body.Object().AddComponent<TransporterVehicleView>(detail.Tweens);
    content.SetParts(icon.Get<engine::Text>(), tonnage.Get<engine::Text>(), empty.Get<engine::CanvasGroup>(),
                     cargo.Get<engine::CanvasGroup>());
    auto& view = root.AddComponent<TransporterVehicleMapView>(*config, WorldViews::FindCameras(scene), nullptr);
    // The vehicle is passed twice: as the map object the plate speaks for and as the scene object
    // it follows.
    view.Initialize(vehicle, WorldViews::PlatesHost(scene), vehicle.Object());
    return &root;
}

Transport::VehicleViewLibrary VehicleViews::Library(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                                    const MapObjects::MapPropsLibrary* props,
                                                    const engine::IFrameClock* frames)
{
    Transport::VehicleViewLibrary views;
    // The lambda keeps copies of the pointers, not of the props or the clock behind them.
    views.CarModel = [props, frames](Transport::Vehicle& vehicle) { return MakeModel(vehicle, props, frames); };
    // MakeModel tells cars from aircraft itself, so one function serves both slots.
    views.PlaneModel = views.CarModel;
    views.CarTransporterMapView = [config, detail](Transport::Vehicle& vehicle) {
        return MakePlate(config, detail, vehicle);
    };
    views.PlaneTransporterMapView = views.CarTransporterMapView;
    return views;
}

void VehicleViews::InstallBindings(engine::Container& container)
{
    // The dependencies are looked up when the lambda runs, not when the binding is made.
    container.BindSingle<Transport::VehicleViewLibrary>([](engine::Resolver& r) {
        return std::make_unique<Transport::VehicleViewLibrary>(
            Library(&r.Get<Core::IMapViewUIConfig>(), WorldViews::Detail(r), &r.Get<MapObjects::MapPropsLibrary>(),
                    &r.Get<engine::IFrameClock>()));
    });
}

} // namespace QMX::Hud
