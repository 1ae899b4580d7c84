/*
 * Covers everything outside a region's border with a fog mesh that fades in across a margin.
 * Initialize starts GenerateMesh, which registers a loading job, copies the border and hands it to
 * Run; Run builds the mesh on the thread pool and returns to the main thread for SetMesh.
 * BuildMesh encodes the distance from the border in the UVs, and Shade turns these into vertex
 * alpha. The console command and the map view change only how the fog is shown, and the
 * low-quality keyword on the material carries the chosen quality over to a mesh that arrives
 * later.
 */
#include "world/region/HiddenArea.hpp"

#include <algorithm>
#include <optional>

#include "core/diagnostics/Profiling.hpp"
#include "core/geometry/geos/PreparedGeometry.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"Fog"};
using Core::Coord;

/// The single polygon of a buffer (the largest part, should a buffer ever fall apart).
Core::Geometry LargestPolygon(Core::Geometry g)
{
    if (g.Type() == Core::GeometryType::Polygon) return g;
    int best = -1;
    // Starts below zero so that even a polygon of zero area is taken.
    double area = -1;
    for (int i = 0; i < g.NumGeometries(); ++i)
        if (g.Part(i).Type() == Core::GeometryType::Polygon && g.Part(i).Area() > area) {
            area = g.Part(i).Area();
            best = i;
        }
    if (best < 0) throw Core::ArgumentError("The fog buffer is no polygon: " + g.TypeName());
    // A copy, because g itself ends with this function.
    return g.Part(best).Clone();
}

bool OnSegment(Coord p, Coord a, Coord b, double tolerance)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The share of the way from a to b at which p projects, clamped so that points past an end are
    // measured to that end. With a at 0, b at 10 and p at 12 on one line, t falls from 1.2 to 1
    // and the distance is 2. A segment of no length counts as the point a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey <= tolerance * tolerance;
}

bool OnRing(Coord p, const std::vector<Coord>& ring, double tolerance)
{
    // The ring has to repeat its first point at the end, as the frame in BuildMesh does; no
    // closing segment is added here.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        if (OnSegment(p, ring[i], ring[i + 1], tolerance)) return true;
    return false;
}

} // namespace

void HiddenArea::Awake()
{
    filter_ = Object().GetComponent<engine::MeshFilter>();
    renderer_ = Object().GetComponent<engine::MeshRenderer>();
    if (!filter_ || !renderer_) throw Core::InvalidOperationError("HiddenArea needs a mesh filter and a mesh renderer");
    // Its own copy, so the quality keyword touches this fog alone.
    material_ = renderer_->SharedMaterial ? std::make_shared<engine::Material>(*renderer_->SharedMaterial)
                                          : std::make_shared<engine::Material>();
    renderer_->SharedMaterial = material_;
    if (isVisibleInRegionViewOnly && services_.Bus) {
        onView_ = services_.Bus->Subscribe<Core::MapViewChanged>(
            [this](const Core::MapViewChanged& s) { OnViewChanged(s.MapViewState); });
        // The subscription reports changes only, so the current view is applied by hand. Without a
        // world the view counts as Local, which shows the fog.
        OnViewChanged(services_.World ? services_.World->CurrentMapViewState() : Core::MapViewState::Local);
    }
    if (services_.Console) {
        fogCommand_.RegisterInt(*services_.Console, "fog", "Turns fog on or off",
                                [this](int value) { SwitchFogQuality(value); });
    }
}

void HiddenArea::OnDestroy()
{
    // Both callbacks capture this, so they have to go before the component does.
    onView_ = {};
    fogCommand_.Release();
}

void HiddenArea::OnViewChanged(Core::MapViewState view)
{
    // Switches the renderer and not the object, so it does not undo a fog setting made through
    // SwitchFogQuality.
    if (renderer_) renderer_->SetEnabled(view != Core::MapViewState::Global);
}

void HiddenArea::SwitchFogQuality(int value)
{
    // 0 hides the fog, 1 is low quality and 2 full quality; other values change nothing.
    if (value < 0 || value > 2) return;
    Object().SetActive(value != 0);
    if (value == 0) return;
    if (value == 1)
        material_->EnableKeyword(LowQualityKeyword);
    else
        material_->DisableKeyword(LowQualityKeyword);
    // Recolours a mesh that is already there. If none is, SetMesh reads the keyword once the mesh
    // arrives.
    if (filter_ && filter_->Mesh) Shade(*filter_->Mesh, value == 1, Tint);
}

void HiddenArea::Initialize(Core::GeometryView border, float bufferZoneScale)
{
    // The caller does not wait for the mesh; MeshAssigned fires once it is in place.
    GenerateMesh(border, bufferZoneScale, DefaultQualityKmResolution).Forget();
}

engine::Task<> HiddenArea::GenerateMesh(Core::GeometryView border, float bufferZoneScale, float qualityKmResolution)
{
    // The synchronous part: the job is up before the caller goes on.
    if (services_.LoadingScreen)
        services_.LoadingScreen->AddLoadingJob(
            std::make_shared<Core::LoadingJob>(Core::LoadingJobType::Fog, Core::LoadingTimeTokens{FogTokens}));
    try {
        // Either branch yields a geometry of its own, so the caller's border need not outlive this
        // call. A resolution of 1 or less skips the simplification.
        Core::Geometry meshed = qualityKmResolution > 1 ? SimplifyBorder(border, qualityKmResolution) : border.Clone();
        return Run(engine::Ref<HiddenArea>(this), services_, std::move(meshed), bufferZoneScale);
    } catch (const std::exception& e) {
        kLog.Error(e, "Fog meshing failed");
        // Run has not taken over when simplifying throws, so the job is finished here; otherwise
        // the loading screen would keep waiting for it.
        if (services_.LoadingScreen) services_.LoadingScreen->FinishLoadingJob(Core::LoadingJobType::Fog);
        return engine::CompletedTask();
    }
}

// Works on its parameters and not on members, because the component may be destroyed while the
// pool thread is busy. The self reference is looked up only after the return to the main thread.
engine::Task<> HiddenArea::Run(engine::Ref<HiddenArea> self, HiddenAreaServices services, Core::Geometry border,
                               float bufferZoneScale)
{
    std::optional<FogMesh> mesh;
    std::string failure;
    co_await engine::SwitchToThreadPool();
    try {
        const Core::ProfiledBlock timing("Hidden area meshing", true, engine::LogLevel::Debug);
        mesh = BuildMesh(border, bufferZoneScale);
    } catch (const std::exception& e) {
        // Kept as text because C++ allows no co_await inside a catch block.
        failure = e.what();
    }
    // Releases the border's geometry while still on the pool thread.
    border = {};
    co_await engine::SwitchToMainThread();
    // A failure is reported here, on the main thread, and the loading screen goes on either way.
    if (!failure.empty()) kLog.Error("Fog meshing failed: {Error}", failure);
    // If the component is gone the mesh is dropped, yet the loading job below still finishes.
    if (HiddenArea* fog = self.Get(); fog && mesh) fog->SetMesh(std::move(*mesh));
    if (services.LoadingScreen) services.LoadingScreen->FinishLoadingJob(Core::LoadingJobType::Fog);
}

void HiddenArea::SetMesh(FogMesh fog)
{
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Vertices = std::move(fog.Vertices);
    mesh->Indices = std::move(fog.Indices);
    mesh->UV0.reserve(fog.Uvs.size());
    for (const engine::Vec2 uv : fog.Uvs)
        mesh->UV0.push_back({uv.x, uv.y, 0});
    Shade(*mesh, material_ && material_->IsKeywordEnabled(LowQualityKeyword), Tint);
    if (filter_) filter_->Mesh = std::move(mesh);
    if (renderer_) renderer_->MarkDirty();
    // Comes last, so listeners find the new mesh already assigned and coloured.
    MeshAssigned.Invoke();
}

void HiddenArea::Shade(engine::Mesh& mesh, bool lowQuality, engine::Color tint)
{
    mesh.Colors.resize(mesh.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        // A vertex without a UV counts as lying far out and becomes opaque.
        const float u = i < mesh.UV0.size() ? mesh.UV0[i].x : 1;
        // The soft edge runs from the inner margin (-0.5) to the outer one (0.8); low quality cuts it hard.
        float alpha = std::clamp((u + 0.5f) / 1.3f, 0.0f, 1.0f);
        // The cut falls at u = 0.15, where (0.15 + 0.5) / 1.3 is 0.5.
        if (lowQuality) alpha = alpha > 0.5f ? 1.0f : 0.0f;
        engine::Color c = tint;
        // Replaces the tint's own alpha. At u = 0 the ramp gives about 0.38 and the final alpha is
        // about 0.48.
        c.a = 0.15f + 0.85f * alpha;
        // Without this the inner edge would keep the 0.15 base and show as a faint rim.
        if (u <= InnerUv.x) c.a = 0;
        mesh.Colors[i] = c;
    }
    // The mesh may already be on display when SwitchFogQuality recolours it, so the change has to
    // be announced.
    mesh.MarkChanged();
}

Core::Geometry HiddenArea::SimplifyBorder(Core::GeometryView border, float qualityKmResolution)
{
    Core::Geometry simplified = border.SimplifyPreserveTopology(qualityKmResolution);
    if (simplified.Type() == Core::GeometryType::Polygon && !simplified.IsEmpty()) return simplified;
    if (simplified.Type() == Core::GeometryType::MultiPolygon && !simplified.IsEmpty()) {
        // Only the largest part is kept, since the result has to be a single polygon; on a tie the
        // first one wins.
        int best = 0;
        for (int i = 1; i < simplified.NumGeometries(); ++i)
            if (simplified.Part(i).Area() > simplified.Part(best).Area()) best = i;
        return simplified.Part(best).Clone();
    }
    throw Core::ArgumentError("Attempted to simplify unexpected border geometry type: " + border.TypeName());
}

// Triangulates the area between a wide outer frame and the inner margin, then gives each corner
// one of three UVs by where it lies. It touches no component state, which lets Run call it off the
// main thread.
FogMesh HiddenArea::BuildMesh(Core::GeometryView border, float bufferZoneScale)
{
    if (!border || border.IsEmpty()) throw Core::ArgumentError("The fog border is empty.");
    const Core::Envelope e = border.GetEnvelope();
    const double w = e.maxX - e.minX, h = e.maxY - e.minY;
    // Reaches two widths and two heights past the border on each side: an extent of 0 to 100
    // becomes -200 to 300. The first corner is repeated to close the ring.
    const std::vector<Coord> frame{{e.minX - 2 * w, e.minY - 2 * h},
                                   {e.minX - 2 * w, e.maxY + 2 * h},
                                   {e.maxX + 2 * w, e.maxY + 2 * h},
                                   {e.maxX + 2 * w, e.minY - 2 * h},
                                   {e.minX - 2 * w, e.minY - 2 * h}};
    Core::Geometry b5 = LargestPolygon(border.Buffer(InnerBufferKm * bufferZoneScale, QuadrantSegments));
    Core::Geometry b15 = LargestPolygon(border.Buffer(ClassificationBufferKm * bufferZoneScale, QuadrantSegments));
    Core::Geometry b30 = LargestPolygon(border.Buffer(OuterBufferKm * bufferZoneScale, QuadrantSegments));
    // Prepared once, as they are queried for every triangle and for many corners.
    const Core::PreparedGeometry inner(b5), classification(b15);

    // The frame with the 5 km margin cut out, the 30 km ring kept as an edge path.
    const std::vector<std::vector<Coord>> holes{b5.ExteriorRing().Coordinates()};
    Core::Geometry area = Core::Geometry::MakePolygon(frame, holes);
    // As an edge path the ring puts triangle corners along itself, which gives the fade a definite
    // outer end.
    Core::Geometry outer = Core::Geometry::MakeLineString(b30.ExteriorRing().Coordinates());
    Core::ConstrainedDelaunay triangulation;
    triangulation.GenerateTriangles(area, outer);
    const std::vector<Coord>& points = triangulation.Points();
    const std::vector<uint32_t>& triangles = triangulation.Triangles();

    FogMesh mesh;
    mesh.Vertices.reserve(triangles.size());
    mesh.Uvs.reserve(triangles.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Coord a = points[triangles[t]], b = points[triangles[t + 1]], c = points[triangles[t + 2]];
        // Only triangles inside the margin go: a triangle elsewhere would leave a hole in the fog.
        const Coord centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        if (inner.Contains(centroid)) continue;
        // The reversed order flips the winding of each triangle. Corners are not shared between
        // triangles, so each gets its own vertex and UV.
        for (const Coord p : {c, b, a}) {
            mesh.Vertices.push_back({float(p.x), float(p.y), 0});
            // The frame is tested first, because its points also lie outside the classification
            // polygon and would otherwise get OuterUv. Corners on the inner margin fall within
            // that polygon and get InnerUv.
            if (OnRing(p, frame, SnappingTolerance))
                mesh.Uvs.push_back(FrameUv);
            else if (!classification.Contains(p))
                mesh.Uvs.push_back(OuterUv);
            else
                mesh.Uvs.push_back(InnerUv);
        }
    }
    // With three separate vertices per triangle, the indices simply count up.
    mesh.Indices.resize(mesh.Vertices.size());
    for (uint32_t i = 0; i < mesh.Indices.size(); ++i)
        mesh.Indices[i] = i;
    return mesh;
}

} // namespace QMX::World
