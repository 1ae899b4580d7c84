/*
 * Assembles the object tree of one strategic region and turns it into a live region. The build
 * step only lays out objects, components and shared materials; the overlay and the border get no
 * mesh here, because the visualizer supplies those once it knows its region. Creation instantiates
 * that tree first and adds the region component last, so its sibling components are in place when
 * its creation step runs.
 */
#include "world/strategic/StrategicRegionTemplate.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionStorageTargetable.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::World {
namespace {

std::shared_ptr<engine::Mesh> PinMesh(float size, engine::Color color)
{
    auto mesh = std::make_shared<engine::Mesh>();
    // A diamond around the origin, listed top, right, bottom, left: a size of 10 reaches 10 up and
    // down but only 6 to each side. The two triangles share the top-to-bottom diagonal.
    mesh->Vertices = {{0, size, 0}, {size * 0.6f, 0, 0}, {0, -size, 0}, {-size * 0.6f, 0, 0}};
    mesh->Colors.assign(4, color);
    mesh->Indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// A null mesh leaves an empty filter, which the visualizer fills at initialisation; it looks up
// the filter and renderer made here and adds none itself.
engine::MeshRenderer& AddMesh(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material, int order)
{
    o.AddComponent<engine::MeshFilter>().Mesh = std::move(mesh);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.SharedMaterial = std::move(material);
    r.SortingOrder = order;
    return r;
}

} // namespace

StrategicRegion& StrategicRegionTemplate::Create(engine::Scene& scene, const IRegionInformation& info,
                                                 StrategicServices services, const StrategicRegionMaterials& materials,
                                                 const BakedBorders& bakedBorders)
{
    // Reads `services.Production` before `services` is moved into the region below, so the two
    // statements can't change places.
    engine::SceneObject& object =
        scene.Instantiate("StrategicRegion", Build(materials, bakedBorders, services.Production));
    StrategicRegion& region = object.AddComponent<StrategicRegion>(info, std::move(services));
    region.OnCreated();
    return region;
}

engine::Template StrategicRegionTemplate::Build(StrategicRegionMaterials materials, BakedBorders bakedBorders,
                                                const MapObjects::ProductionServices* production)
{
    // Materials and the border lookup are captured by value, so the template can outlive this
    // call. `production` stays a raw pointer and must live as long as objects are made from the
    // template.
    return [materials = std::move(materials), bakedBorders = std::move(bakedBorders),
            production](engine::SceneObject& root) {
        root.SetLayer(RegionsLayer);
        root.AddComponent<engine::PolygonCollider2D>();
        // The region's goods are the economy's: a map built without it has regions that only show.
        MapObjects::StorageBuffer* buffer = nullptr;
        if (production) {
            root.AddComponent<MapObjects::Storage>();
            root.AddComponent<MapObjects::ProductExtractor>(*production);
            buffer = &root.AddChild("GlobalStorageBuffer").AddComponent<MapObjects::StorageBuffer>();
        }
        root.AddComponent<RegionComponentData>().GlobalStorageBuffer = buffer;
        root.AddComponent<RegionLevelingData>().LevelsInTier = LevelsInTier;
        root.AddComponent<StrategicRegionTargetable>();
        root.AddComponent<RegionStorageTargetable>();
        root.AddChild("Centroid");

        engine::SceneObject& visual = root.AddChild("Visualizer");
        visual.SetLayer(RegionsLayer);
        auto& visualizer = visual.AddComponent<StrategicRegionVisualizer>();
        visualizer.Materials = materials;
        visualizer.BakedBorders = bakedBorders;
        engine::SceneObject& overlay = visual.AddChild("Overlay");
        overlay.SetLayer(RegionsLayer);
        AddMesh(overlay, nullptr, materials.ClosedOverlay, OverlaySortingOrder);
        engine::SceneObject& border = visual.AddChild("Border");
        border.SetLayer(RegionsLayer);
        AddMesh(border, nullptr, materials.NormalBorder, BorderSortingOrder);
        engine::SceneObject& pin = visual.AddChild("Pin");
        pin.SetLayer(RegionsLayer);
        // The base is 1.3 times the top, 10.4 km against 8, so a dark rim shows around it. The top
        // is drawn one step later to stay in front, and only it takes the region's colour.
        AddMesh(pin, PinMesh(PinSizeKm * 1.3f, {0.2f, 0.2f, 0.25f, 1}), nullptr, PinSortingOrder);
        engine::SceneObject& top = pin.AddChild("Top");
        top.SetLayer(RegionsLayer);
        AddMesh(top, PinMesh(PinSizeKm, engine::Color::White()), nullptr, PinSortingOrder + 1);
        visualizer.OverlayObject = &overlay;
        visualizer.BorderObject = &border;
        visualizer.PinObject = &pin;
    };
}

} // namespace QMX::World
