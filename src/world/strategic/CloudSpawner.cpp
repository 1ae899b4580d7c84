/*
 * Scatters cloud meshes over the world border once at start, then moves them each frame and turns
 * them back at the edges. Every cloud is a child of this component's object, so showing or hiding
 * that object, on a view change or by the console command, affects them all. The lists of clouds
 * and headings run in parallel: the same index in both means the same cloud.
 */
#include "world/strategic/CloudSpawner.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/mesh/EngineMesh.hpp"
#include "core/geometry/mesh/Triangulator.hpp"
#include "core/geometry/sampling/FastPoisson.hpp"
#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::World {

namespace {

constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
/// The fade channel's span across a cloud's soft edge: clear at the outline, full inside.
constexpr float FadeFrom = -0.3f, FadeTo = 0.1f;

float Uniform(Core::RandomGenerator& random, float min, float max)
{
    return min + (max - min) * random.Value();
}

/// Vertex colours over the fade channel, so the edge is soft without a shader that reads it.
void SoftenEdge(engine::Mesh& mesh)
{
    // The channel is mapped linearly to alpha: -0.3 gives 0, -0.1 gives 0.5, and 0.1 or more gives
    // 1. A vertex without a channel value counts as fully inside and stays opaque.
    mesh.Colors.resize(mesh.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        const float v = i < mesh.UV0.size() ? mesh.UV0[i].x : FadeTo;
        mesh.Colors[i] = {1, 1, 1, std::clamp((v - FadeFrom) / (FadeTo - FadeFrom), 0.0f, 1.0f)};
    }
    mesh.MarkChanged();
}

} // namespace

bool CloudSpawner::Bounds::Contains(engine::Vec3 p) const
{
    // The edges count as inside. This matters for z, since clouds are placed at exactly `-height`,
    // the lower z bound.
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y && p.z >= Min.z && p.z <= Max.z;
}

// The move comes first and the position is not clamped, so a cloud may end a step just past the
// edge with its heading already reversed: at x 99.5, with step 1, heading 1 and a maximum of 100,
// it ends at 100.5 heading -1. Only x and y are turned; headings have no z part.
void CloudSpawner::Drift(engine::Vec3& position, engine::Vec3& direction, float step, const Bounds& bounds)
{
    position = position + direction * step;
    if (bounds.Contains(position)) return;
    if (position.x < bounds.Min.x || position.x > bounds.Max.x) direction.x = -direction.x;
    if (position.y < bounds.Min.y || position.y > bounds.Max.y) direction.y = -direction.y;
}

std::vector<engine::Vec2> CloudSpawner::Outline(float radius, float irregularity, float spikiness, int vertices,
                                                Core::RandomGenerator& random)
{
    // Values out of range are only reported; the outline is still built with them.
    if (irregularity < 0 || irregularity > 1) engine::Log::Warning("Irregularity must be between 0 and 1");
    if (spikiness < 0 || spikiness > 1) engine::Log::Warning("Spikiness must be between 0 and 1");
    const int n = std::max(3, vertices);
    const float even = TwoPi / static_cast<float>(n), d = even * irregularity;
    std::vector<float> steps(static_cast<std::size_t>(n));
    float sum = 0;
    for (float& s : steps) {
        // Each angular step varies around an even share. With 6 vertices and irregularity 0.5 the
        // share is about 1.047 and the steps lie between about 0.52 and 1.57.
        s = Uniform(random, even - d, even + d);
        sum += s;
    }
    // Rescaling makes the steps add up to one full turn, so the points go round the origin exactly
    // once.
    for (float& s : steps)
        s /= sum / TwoPi;
    float angle = Uniform(random, 0, TwoPi);
    std::vector<engine::Vec2> points;
    points.reserve(steps.size() + 1);
    for (const float step : steps) {
        const float u1 = random.Value(), u2 = random.Value();
        // Box-Muller turns two uniform draws into a normally distributed one; the floor of 1e-7
        // keeps the logarithm finite.
        const float g = std::sqrt(-2 * std::log(std::max(1 - u1, 1e-7f))) * std::sin(TwoPi * (1 - u2));
        // With radius 60, spikiness 0.1 and a draw of 1.5 the point lies at 69. The clamp keeps
        // rare large draws between the origin and twice the radius.
        const float r = std::clamp(radius + spikiness * radius * g, 0.0f, 2 * radius);
        points.push_back({std::cos(angle) * r, std::sin(angle) * r});
        angle += step;
    }
    // A polygon ring has to be closed, so the first point is repeated exactly rather than computed
    // again from the angle.
    points.push_back(points.front());
    return points;
}

void CloudSpawner::Start()
{
    if (bus_)
        onView_ = bus_->Subscribe<Core::MapViewChanged>(
            [this](const Core::MapViewChanged& s) { Show(s.MapViewState == Core::MapViewState::Global); });
    Generate();
    if (console_) {
        // Only 1 shows the clouds; any other number hides them. The choice lasts until the next
        // view change, which sets the visibility again.
        console_->RegisterInt(CommandName, "Turns global clouds on or off", [this](int on) { Show(on == 1); });
        commandRegistered_ = true;
    }
    // The subscription reports later changes only, so the view current at start is applied by
    // hand.
    Show(world_.CurrentMapViewState() == Core::MapViewState::Global);
}

void CloudSpawner::Show(bool shown)
{
    if (Object().ActiveSelf() != shown) Object().SetActive(shown);
}

void CloudSpawner::Generate()
{
    const Core::GeometryView world = atlas_.WorldBorder();
    const Core::Envelope border = world ? world.GetEnvelope() : Core::Envelope{};
    // Without a usable border nothing is scattered: both lists stay empty and `Update` has nothing
    // to move.
    if (border.IsNull()) return;
    Core::RandomGenerator& random = Core::RandomGenerator::Global();
    const engine::Vec2 min{static_cast<float>(border.minX), static_cast<float>(border.minY)};
    const engine::Vec2 max{static_cast<float>(border.maxX), static_cast<float>(border.maxY)};
    const std::vector<engine::Vec2> centres = Core::FastPoisson::SampleRectangle(min, max, minimalDistance, 30, random);
    bounds_ = {{min.x, min.y, -height}, {max.x, max.y, height}};
    clouds_.reserve(centres.size());
    directions_.reserve(centres.size());
    for (std::size_t k = 0; k < centres.size(); ++k) {
        // This is the size before the local scale of 10 by 6: a radius of 60 reaches about 600
        // along x and 360 along y.
        const float radius = Uniform(random, 50, 80);
        const float irregularity = Uniform(random, 0.5f, 1), spikiness = Uniform(random, 0, 0.1f);
        const int vertices = random.NextInt(7, 15);
        const std::vector<engine::Vec2> outline = Outline(radius, irregularity, spikiness, vertices, random);
        std::vector<Core::Coord> ring;
        ring.reserve(outline.size());
        for (const engine::Vec2 p : outline)
            ring.push_back({p.x, p.y});
        auto mesh = std::make_shared<engine::Mesh>(Core::EngineMesh::Make(Core::Triangulator::TriangulateWithFadeout(
            Core::Geometry::MakePolygon(ring), radius / 1.5f, {FadeFrom, FadeTo}, engine::Vec2{0.1f, 0.6f}, 0)));
        SoftenEdge(*mesh);

        engine::SceneObject& cloud = Object().AddChild("StrategicCloud" + std::to_string(k));
        cloud.SetLayer(Object().Layer());
        // The outline is flat: its depth scale (0 in the design) is left at 1, which draws the same.
        cloud.Transform().SetLocalScale({10, 6, 1});
        cloud.Transform().SetPosition({centres[k].x, centres[k].y, -height});
        cloud.AddComponent<engine::MeshFilter>().Mesh = std::move(mesh);
        auto& renderer = cloud.AddComponent<engine::MeshRenderer>();
        renderer.SharedMaterial = cloudsMaterial;
        renderer.SortingOrder = SortingOrder;
        clouds_.push_back(&cloud);
        // A random point on the unit sphere, flattened onto the map.
        const float z = Uniform(random, -1, 1), a = Uniform(random, 0, TwoPi), r = std::sqrt(1 - z * z);
        // Dropping z leaves a heading of length r, not 1, so clouds differ in pace: z = 0.6 gives
        // r = 0.8, and that cloud drifts at 0.8 of `speed`.
        directions_.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
}

void CloudSpawner::Update()
{
    const float step = speed * frames_.DeltaTime();
    for (std::size_t i = 0; i < clouds_.size(); ++i) {
        engine::Transform& t = clouds_[i]->Transform();
        engine::Vec3 p = t.Position();
        // The heading is passed by reference into the list, so a turn made here lasts into the
        // following frames.
        Drift(p, directions_[i], step, bounds_);
        t.SetPosition(p);
    }
}

void CloudSpawner::OnDestroy()
{
    // The handler captures `this`, so the subscription is dropped before the component goes away.
    onView_ = {};
    // The flag is set only in `Start`, so a component destroyed before it ran does not remove a
    // command it never registered.
    if (console_ && commandRegistered_) console_->Unregister(CommandName);
}

} // namespace QMX::World
