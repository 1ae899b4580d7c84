/*
 * Assembles the scene tree of one region on a given root object. Build puts the border collider
 * and the region-wide components on the root and gives the drawn parts and the map objects child
 * objects of their own. The Region component is added after those children, because it is given
 * their transforms, and before the RegionStateHandler, which takes its address. Decorations depend
 * on optional services, and the composer for the remaining systems is handed to the region rather
 * than run here.
 */
#include "world/region/RegionTemplate.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionStateHandler.hpp"
#include "world/regional/Ground.hpp"
#include "world/regional/Layers.hpp"
#include "world/roads/RoadNetworkTemplate.hpp"

namespace QMX::World {
namespace {

/// A grid of cells rather than one quad: the camera projects on the CPU, and a triangle reaching behind it
/// would be dropped whole.
std::shared_ptr<engine::Mesh> GroundPlane()
{
    // With a half side of 600 km and 60 cells the step is 20 km, so the coordinates run from -600
    // to -600 + 60 * 20 = 600.
    constexpr float half = RegionTemplate::GroundHalfSizeKm;
    constexpr int cells = RegionTemplate::GroundCells;
    constexpr float step = 2 * half / cells;
    auto mesh = std::make_shared<engine::Mesh>();
    // 60 cells need 61 vertices along a side, so 61 * 61 = 3721 in total.
    mesh->Vertices.reserve((cells + 1) * (cells + 1));
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x)
            mesh->Vertices.push_back({-half + x * step, -half + y * step, 0});
    // Facing up (-z), so the region's lighting profile shades it.
    mesh->Normals.assign(mesh->Vertices.size(), {0, 0, -1});
    // Two triangles of three indices per cell: 60 * 60 * 6 = 21600.
    mesh->Indices.reserve(cells * cells * 6);
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // The vertices were pushed row by row, x fastest, so the index must use the row length
            // of 61, not 60. For x = 2 and y = 1, i is 63 and up is 124, giving the triangles 63,
            // 124, 125 and 63, 125, 64. Going up first and then right makes the cross product of
            // the edges point to -z, in agreement with the normals; swapping two indices would
            // turn the face over.
            const auto i = static_cast<uint32_t>(y * (cells + 1) + x);
            const auto up = i + static_cast<uint32_t>(cells + 1);
            mesh->Indices.insert(mesh->Indices.end(), {i, up, up + 1, i, up + 1, i + 1});
        }
    return mesh;
}

} // namespace

std::shared_ptr<engine::Material> RegionTemplate::GroundMaterial()
{
    auto material = std::make_shared<engine::Material>();
    material->Name = "RegionGround";
    material->MainColor = {0.56f, 0.62f, 0.45f, 1};
    // Lighting is what makes the plane's normals matter; the fog and border materials leave this
    // flag at its default.
    material->Lit = true;
    return material;
}

std::shared_ptr<engine::Material> RegionTemplate::FogMaterial()
{
    auto material = std::make_shared<engine::Material>();
    material->Name = "RegionFog";
    return material;
}

std::shared_ptr<engine::Material> RegionTemplate::BorderMaterial()
{
    auto material = std::make_shared<engine::Material>();
    material->Name = "RegionBorder";
    return material;
}

Region& RegionTemplate::Build(engine::SceneObject& root, const RegionTemplateServices& services)
{
    // RegionalLocationFinder searches this layer, skips triggers and looks for the Region on the
    // collider's own object. The layer, the non-trigger collider and the Region must therefore
    // stay together on the root, or no spot counts as inside the region.
    root.SetLayer(Layers::Regions);
    auto& collider = root.AddComponent<engine::PolygonCollider2D>();
    collider.SetTrigger(false);

    engine::SceneObject& ground = root.AddChild("Ground");
    ground.AddComponent<engine::MeshFilter>().Mesh = GroundPlane();
    auto& groundRenderer = ground.AddComponent<engine::MeshRenderer>();
    groundRenderer.SharedMaterial = GroundMaterial();
    // The three sorting orders rank the ground at -10, the border at 5 and the fog at 10.
    groundRenderer.SortingOrder = GroundSortingOrder;
    ground.AddComponent<Ground>(services.Roads.Console);

    RoadNetworkTemplate::Instantiate(root, services.Roads);

    engine::SceneObject& border = root.AddChild("Border");
    auto& line = border.AddComponent<engine::LineRenderer>();
    line.SharedMaterial = BorderMaterial();
    line.SortingOrder = BorderSortingOrder;
    line.SetWidth(0.8f, 0.8f);
    line.SetColors({0.95f, 0.95f, 0.90f, 1}, {0.95f, 0.95f, 0.90f, 1});

    engine::SceneObject& fog = root.AddChild("Fog");
    fog.AddComponent<engine::MeshFilter>();
    auto& fogRenderer = fog.AddComponent<engine::MeshRenderer>();
    fogRenderer.SharedMaterial = FogMaterial();
    fogRenderer.SortingOrder = FogSortingOrder;
    fog.AddComponent<HiddenArea>(services.Fog, true);

    // Climate and library are both needed; with one of them missing, not even the child object is
    // created.
    if (services.Decor.Climate && services.Decor.Library)
        root.AddChild("Decor").AddComponent<GroundDecorSystem>(services.Decor);
    if (services.RoadDecor.Settings) root.AddChild("RoadDecor").AddComponent<RoadDecorSystem>(services.RoadDecor);

    engine::SceneObject& resources = root.AddChild("Resources");
    // Systems sit on the root rather than on a child because RegionalSystems fetches them with
    // GetComponent from a single holder object.
    root.AddComponent<ResourceSystem>(services.Resources);
    root.AddComponent<GroundBlockingSystem>();
    (void)resources;

    engine::SceneObject& cities = root.AddChild("Cities");
    engine::SceneObject& buildings = root.AddChild("Buildings");
    engine::SceneObject& vehicles = root.AddChild("Vehicles");
    engine::SceneObject& misc = root.AddChild("Misc");
    engine::SceneObject& centroid = root.AddChild("Centroid");

    // The local buffer delivers into the strategic region's storage through its unloader.
    root.AddComponent<MapObjects::StorageBuffer>();
    root.AddComponent<MapObjects::StorageBufferUnloader>();
    auto& region = root.AddComponent<Region>(services.Fog.Console, &services.Roads.RouteFinder);
    // These parents are plain pointers to child transforms, so the children must live as long as
    // the region uses them. BuildingParent() is read when the building systems are composed, so
    // the parents are set before the composer is handed over.
    region.CityParentObject = &cities.Transform();
    region.BuildingParentObject = &buildings.Transform();
    region.VehicleParentObject = &vehicles.Transform();
    region.MiscParentObject = &misc.Transform();
    region.CentroidTransform = &centroid.Transform();
    // Region content is drawn only while its region is looked at in the Local view.
    root.AddComponent<RegionStateHandler>(services.Fog.World, services.Fog.Bus, &region).DisableGraphics = true;
    region.SetSystemsComposer(services.AddRegionalSystems);
    return region;
}

} // namespace QMX::World
