/*
 * Draws one region on the strategic map and keeps the drawing in step with the region's state and
 * with target selection. Initialisation triangulates the overlay, fetches or builds the border
 * mesh, places the pin and the mission marker, and subscribes to the signals. From then on a state
 * change repaints only the overlay, while the selection and map-view signals only move and
 * recolour the border. Per-region colours sit in property blocks, so the overlay materials stay
 * shared between regions.
 */
#include "world/strategic/StrategicRegionVisualizer.hpp"

#include "world/strategic/StrategicServices.hpp"

#include <cmath>

#include "core/diagnostics/Profiling.hpp"
#include "core/geometry/mesh/EngineMesh.hpp"
#include "core/geometry/mesh/Triangulator.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/borders/BorderBand.hpp"
#include "world/strategic/RegionColors.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"
#include "world/strategic/StrategicServices.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"World"};

/// Points on a grid inside the border: the overlay's triangles stay small enough for the globe curvature,
/// which bends vertices, to bend their insides too.
Core::Geometry InnerPoints(Core::GeometryView border)
{
    const Core::Envelope e = border.GetEnvelope();
    std::vector<Core::Coord> points;
    const double step = StrategicRegionVisualizer::OverlayGridKm;
    // Rows and columns are tied to multiples of the step, not to the region: with a step of 60 and
    // a minY of 130 the first row is at 120 + 30 = 150. Points within a quarter step, 15 km, of
    // the outer ring are dropped, as they would make very thin triangles there.
    for (double y = std::floor(e.minY / step) * step + step / 2; y < e.maxY; y += step)
        for (double x = std::floor(e.minX / step) * step + step / 2; x < e.maxX; x += step)
            if (border.Contains(Core::Geometry::MakePoint({x, y})) &&
                border.ExteriorRing().Distance(Core::Geometry::MakePoint({x, y})) > step / 4)
                points.push_back({x, y});
    return Core::Geometry::MakeMultiPoint(points);
}

} // namespace

engine::MeshRenderer* StrategicRegionVisualizer::Renderer(engine::SceneObject* o) const
{
    return o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
}

void StrategicRegionVisualizer::Initialize(IStrategicRegion& region, engine::SignalBus* bus)
{
    Core::ProfiledBlock timing("StrategicRegionVisualizer.Initialize", true, engine::LogLevel::Verbose);
    region_ = &region;
    const int32_t regionId = region.Info().RegionId();
    if (bus) {
        onSelection_ = bus->Subscribe<InterRegionProductTransferTargetSelectionStartedSignal>(
            [this](const InterRegionProductTransferTargetSelectionStartedSignal&) {
                auto* strategic = dynamic_cast<StrategicRegion*>(region_);
                if (!strategic || !strategic->Targetable().CanBeSelected() || !BorderObject) return;
                engine::Vec3 p = BorderObject->Transform().LocalPosition();
                // Counted from the resting depth and not from the current one, so a repeated
                // signal moves the border no further: from 0 it goes to -2 and stays there. The
                // lower z brings it towards the camera, before the borders that aren't raised.
                p.z = borderZ_ - 2;
                BorderObject->Transform().SetLocalPosition(p);
                HighlightRegion(true);
            });
        onMapView_ = bus->Subscribe<StartMapViewSignal>([this](const StartMapViewSignal&) {
            if (!BorderObject) return;
            engine::Vec3 p = BorderObject->Transform().LocalPosition();
            p.z = borderZ_;
            BorderObject->Transform().SetLocalPosition(p);
            HighlightRegion(false);
        });
    }

    // The overlay is the one mesh made at run time; the region object sits at the origin of the plane.
    if (OverlayObject) {
        // As simplified as the border drawn over it.
        const Core::Geometry outline = region.Info().Border().SimplifyPreserveTopology(BorderBand::SimplifyKm);
        auto mesh = std::make_shared<engine::Mesh>(
            Core::EngineMesh::Make(Core::Triangulator::Triangulate(outline, InnerPoints(outline))));
        engine::SceneObject* parent = Object().Parent();
        // The triangulation is in plane coordinates, while the mesh is drawn in those of its
        // object, so each vertex is converted and then flattened to z 0.
        for (engine::Vec3& v : mesh->Vertices) {
            if (parent) v = parent->Transform().InverseTransformPoint(v);
            v.z = 0;
        }
        mesh->MarkChanged();
        if (auto* filter = OverlayObject->GetComponent<engine::MeshFilter>()) filter->Mesh = mesh;
    }
    color_ = RegionColors::PastelColor(regionId);
    overlayBlock_.SetColor(engine::Material::BaseColor, color_);
    if (auto* r = Renderer(OverlayObject)) r->SetPropertyBlock(&overlayBlock_);

    std::shared_ptr<engine::Mesh> border = BakedBorders ? BakedBorders(regionId) : nullptr;
    if (!border) {
        kLog.Warning("No baked border for region {RegionId}: building it now", regionId);
        border = std::make_shared<engine::Mesh>(BorderBand::Build(region.Info().Border()));
    }
    // The handler ignores the old and new values and reads the state from the region, so the same
    // method also does the first painting below.
    onState_ = region.OnStateChanged.Subscribe(
        [this](const IStrategicRegion&, Core::ValueChangedArgs<RegionState>) { UpdateOverlay(); });
    if (BorderObject) {
        borderZ_ = BorderObject->Transform().LocalPosition().z;
        // A copy, because the render queue belongs to the material: shifting the shared one would
        // shift the borders of other regions too.
        ownBorder_ = Materials.NormalBorder ? std::make_shared<engine::Material>(*Materials.NormalBorder) : nullptr;
        engine::Color dark = RegionColors::Darker(color_);
        dark.a = 0.7f;
        borderBlock_.SetColor(engine::Material::BaseColor, dark);
        if (auto* r = Renderer(BorderObject)) {
            r->SharedMaterial = ownBorder_;
            r->SetPropertyBlock(&borderBlock_);
        }
        if (auto* filter = BorderObject->GetComponent<engine::MeshFilter>()) filter->Mesh = border;
    }
    if (PinObject) {
        const Core::Coord city = region.Info().BiggestCityPosition();
        const float z = PinObject->Transform().Position().z;
        PinObject->Transform().SetPosition({static_cast<float>(city.x), static_cast<float>(city.y), z});
        // Takes the colour before `UpdateOverlay` writes the state's alpha into `color_`, so the
        // pin doesn't fade with the overlay.
        pinBlock_.SetColor(engine::Material::BaseColor, color_);
        if (engine::SceneObject* top = PinObject->FindChild("Top"))
            if (auto* r = Renderer(top)) r->SetPropertyBlock(&pinBlock_);
    }
    UpdateOverlay();
    // The null check keeps a second initialisation from attaching a second marker.
    if (MissionIndicators && !missionIndicator_) {
        missionIndicator_ = &MissionIndicators->Attach(Object(), region.Id(), MissionIndicatorScale);
        // Over the pin of the biggest city, where the planes of the region land and take off.
        const Core::Coord city = region.Info().BiggestCityPosition();
        const float z = PinObject ? PinObject->Transform().Position().z : Object().Transform().Position().z;
        missionIndicator_->Transform().SetPosition(
            {static_cast<float>(city.x), static_cast<float>(city.y), z - MissionIndicatorLift});
    }
}

void StrategicRegionVisualizer::UpdateQueueOffset(int offset)
{
    // Offsets add up: calls with 3 and then 2 leave the queue 5 higher, and undoing one takes the
    // negative value. During a highlight the renderer holds the shared selectable material, so the
    // shift shows only once the highlight ends.
    if (ownBorder_) ownBorder_->RenderQueue += offset;
}

void StrategicRegionVisualizer::HighlightRegion(bool highlight)
{
    highlighted_ = highlight;
    auto* r = Renderer(BorderObject);
    if (!r) return;
    if (highlight) {
        r->SharedMaterial = Materials.CanBeSelectedBorder;
        // The block has to go together with the material, or the region's dark colour would still
        // override the base colour of the selectable one.
        r->SetPropertyBlock(nullptr);
    } else {
        r->SharedMaterial = ownBorder_;
        r->SetPropertyBlock(&borderBlock_);
    }
}

// Playable and Frozen reuse the closed material and differ from Inactive by alpha, 0.15 against
// 0.6 by default. Opening leaves the alpha as it was, so a region coming from Inactive keeps 0.6.
void StrategicRegionVisualizer::UpdateOverlay()
{
    if (!region_) return;
    auto* r = Renderer(OverlayObject);
    switch (region_->State()) {
    case RegionState::Inactive:
        if (r) r->SharedMaterial = Materials.ClosedOverlay;
        color_.a = closedRegionAlpha;
        if (OverlayObject) OverlayObject->SetActive(true);
        break;
    case RegionState::InOpeningProcess:
        if (r) r->SharedMaterial = Materials.InOpeningOverlay;
        if (OverlayObject) OverlayObject->SetActive(true);
        break;
    case RegionState::Playable:
    case RegionState::Frozen:
        if (r) r->SharedMaterial = Materials.ClosedOverlay;
        color_.a = openRegionAlpha;
        break;
    default:
        throw Core::ArgumentOutOfRangeError("RegionState");
    }
    overlayBlock_.SetColor(engine::Material::BaseColor, color_);
    if (r) r->SetPropertyBlock(&overlayBlock_);
}

void StrategicRegionVisualizer::OnDestroy()
{
    // The handlers capture `this`, so they must be unsubscribed before the component is gone.
    onSelection_ = {};
    onMapView_ = {};
    onState_ = {};
}

InlandBorderVisualizer::InlandBorderVisualizer(engine::SignalBus& bus)
{
    onView_ = bus.Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged& changed) {
        Object().SetActive(changed.MapViewState == Core::MapViewState::Global);
    });
}

} // namespace QMX::World
