#pragma once
/// The fog that hides everything outside a border: a flat mesh over a large frame around it that leaves the
/// border and a margin open, shaded from per-vertex values into a soft edge.

#include <memory>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class ConsoleRegistry;
class MeshFilter;
class MeshRenderer;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class LoadingScreenSystem;
}

namespace QMX::World {

class IWorld;

/// What a fog is made with; a null member is a feature that is not there.
struct HiddenAreaServices
{
    engine::SignalBus* Bus = nullptr;
    IWorld* World = nullptr;
    Core::LoadingScreenSystem* LoadingScreen = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
};

/// One fog mesh as the pool thread makes it: three unshared vertices per triangle.
struct FogMesh
{
    std::vector<engine::Vec3> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<engine::Vec2> Uvs;
};

class HiddenArea final : public engine::Component
{
public:
    static constexpr int FogTokens = 200;
    static constexpr float InnerBufferKm = 5, ClassificationBufferKm = 15, OuterBufferKm = 30;
    static constexpr int QuadrantSegments = 2;
    static constexpr double SnappingTolerance = 0.01;
    static constexpr float DefaultQualityKmResolution = 7;
    static constexpr engine::Vec2 FrameUv{1, 1}, OuterUv{0.8f, 1}, InnerUv{-0.5f, 0.1f};
    static constexpr const char* LowQualityKeyword = "_LOWQUALITY";

    /// `isVisibleInRegionViewOnly`: the fog is drawn only while the map shows the Local view.
    explicit HiddenArea(HiddenAreaServices services, bool isVisibleInRegionViewOnly = false)
        : isVisibleInRegionViewOnly(isVisibleInRegionViewOnly), services_(services)
    {}

    const bool isVisibleInRegionViewOnly;
    /// The colour the fog shades its mesh with.
    engine::Color Tint{0.16f, 0.20f, 0.24f, 1};
    /// Raised on the main thread when a run's mesh was assigned.
    engine::Event<> MeshAssigned;

    /// Builds the fog mesh on the thread pool; the `Fog` loading job is up meanwhile. A failed run logs its
    /// error and finishes the job; a fog destroyed before its mesh arrives drops it and finishes the job.
    engine::Task<> GenerateMesh(Core::GeometryView border, float bufferZoneScale, float qualityKmResolution);
    void Initialize(Core::GeometryView border, float bufferZoneScale);
    /// 0 hides the fog, 1 shows it in low quality, 2 in full quality; other values change nothing.
    void SwitchFogQuality(int value);
    void OnViewChanged(Core::MapViewState view);

    /// The meshing itself (any thread): frame, buffers, triangulation, UVs.
    static FogMesh BuildMesh(Core::GeometryView border, float bufferZoneScale);
    /// Douglas-Peucker keeping topology; the largest part when it falls apart.
    static Core::Geometry SimplifyBorder(Core::GeometryView border, float qualityKmResolution);
    /// Vertex colours of the fog from its UVs: clear inside the margin, opaque on the frame.
    static void Shade(engine::Mesh& mesh, bool lowQuality, engine::Color tint = {0.16f, 0.20f, 0.24f, 1});

    std::shared_ptr<engine::Material> OwnMaterial() const { return material_; }

    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Task<> Run(engine::Ref<HiddenArea> self, HiddenAreaServices services, Core::Geometry border,
                              float bufferZoneScale);
    void SetMesh(FogMesh mesh);

    HiddenAreaServices services_;
    engine::MeshFilter* filter_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    std::shared_ptr<engine::Material> material_;
    engine::Subscription onView_;
    OwnedConsoleCommand fogCommand_;
};

} // namespace QMX::World
