/*
 * Builds debug shapes as ordinary scene objects: a line is an object with a line renderer, a box
 * is twelve such lines, and a sphere is a generated mesh on a mesh renderer. Lines and spheres
 * compare the frame clock with a stored end time in Update and destroy their whole object once it
 * is past, so a caller has nothing to clean up. Both box overloads read the same edge list, and
 * the colouring depends on its order.
 */
#include "devtools/testscenes/DebugDrawing.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::DevTools {

namespace {

constexpr float kLineWidth = 0.05f;

std::shared_ptr<engine::Mesh> SphereMesh()
{
    // Built on the first call and then shared by all the spheres, so a change to it would show on
    // each of them; a sphere's size has to come from its object's scale.
    static std::shared_ptr<engine::Mesh> made = [] {
        constexpr int rings = 12, segments = 24;
        auto mesh = std::make_shared<engine::Mesh>();
        for (int r = 0; r <= rings; ++r) {
            const float theta = std::numbers::pi_v<float> * static_cast<float>(r) / rings;
            // Runs to segments inclusive: the seam's vertices are made twice, so a ring holds 25
            // vertices and the last quad needs no wrap-around.
            for (int s = 0; s <= segments; ++s) {
                const float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
                mesh->Vertices.push_back({0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                                          0.5f * std::sin(theta) * std::sin(phi)});
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // The quad's corner on ring r, with b straight below it on the next ring. For r =
                // 1 and s = 2, a is 27 and b is 52, giving the triangles 27, 52, 28 and 28, 52,
                // 53.
                const auto a = static_cast<std::uint32_t>(r * (segments + 1) + s);
                const auto b = a + segments + 1;
                mesh->Indices.insert(mesh->Indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        return mesh;
    }();
    return made;
}

} // namespace

DebugLine& DebugLine::Draw(engine::Scene& scene, const engine::IFrameClock& clock, engine::Vec3 from, engine::Vec3 to,
                           engine::Color colour, float durationSec)
{
    engine::SceneObject& object = scene.CreateObject("DebugLine");
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.SetPositions({from, to});
    line.SetWidth(kLineWidth, kLineWidth);
    line.SetColors(colour, colour);
    line.SortingOrder = 10;
    return object.AddComponent<DebugLine>(clock, clock.Time() + durationSec);
}

void DebugLine::Update()
{
    if (clock_.Time() > hideAt_) Object().Destroy();
}

std::vector<std::pair<engine::Vec3, engine::Vec3>> DebugBounds::Edges(const DebugBox& b)
{
    std::vector<std::pair<engine::Vec3, engine::Vec3>> edges;
    for (const float y : {b.Min.y, b.Max.y}) {
        const engine::Vec3 corners[] = {
            {b.Min.x, y, b.Min.z}, {b.Max.x, y, b.Min.z}, {b.Max.x, y, b.Max.z}, {b.Min.x, y, b.Max.z}};
        // The corners go round the rectangle, so edge i starts at corner i and the modulo closes
        // the loop: edge 3 runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            edges.emplace_back(corners[i], corners[(i + 1) % 4]);
    }
    // Edges i and i + 4 start at the same corner, one at the bottom and one at the top, so joining
    // their first points gives the vertical.
    for (int i = 0; i < 4; ++i)
        edges.emplace_back(edges[static_cast<std::size_t>(i)].first, edges[static_cast<std::size_t>(i + 4)].first);
    return edges;
}

void DebugBounds::Draw(engine::Scene& scene, const engine::IFrameClock& clock, const DebugBox& bounds,
                       float durationSec)
{
    static constexpr engine::Color kRectangle[] = {{0, 0, 1}, {1, 0, 0}, {1, 0.92f, 0.016f}, {1, 0, 1}};
    static constexpr engine::Color kVertical[] = {{1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0, 1, 1}};
    const auto edges = Edges(bounds);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Follows the order of Edges: edge 5 is the top rectangle's second and gets red, edge 10
        // is the third vertical and gets green.
        const engine::Color colour = i < 8 ? kRectangle[i % 4] : kVertical[i - 8];
        DebugLine::Draw(scene, clock, edges[i].first, edges[i].second, colour, durationSec);
    }
}

void DebugBounds::Draw(engine::Scene& scene, const engine::IFrameClock& clock, const DebugBox& bounds,
                       engine::Color colour)
{
    for (const auto& [from, to] : Edges(bounds))
        DebugLine::Draw(scene, clock, from, to, colour, std::numeric_limits<float>::max());
}

DebugSphere& DebugSphere::Spawn(engine::Scene& scene, const engine::IFrameClock& clock, engine::Vec3 location,
                                float diameter, float lifetimeSec)
{
    engine::SceneObject& object = scene.CreateObject("DebugSphere");
    object.Transform().SetPosition(location);
    AddLook(object, diameter, {1, 0.3f, 0.2f, 1});
    auto& sphere = object.AddComponent<DebugSphere>(clock);
    sphere.hideTime_ = clock.Time() + lifetimeSec;
    return sphere;
}

void DebugSphere::AddLook(engine::SceneObject& object, float diameter, engine::Color colour)
{
    // The mesh has a radius of 0.5, so its diameter is 1 and the scale is the wanted diameter
    // itself.
    object.Transform().SetLocalScale({diameter, diameter, diameter});
    object.AddComponent<engine::MeshFilter>().Mesh = SphereMesh();
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    // A material for each object, so that colouring one sphere leaves the others as they are.
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->MainColor = colour;
    renderer.SortingOrder = 5;
}

void DebugSphere::Update()
{
    if (clock_.Time() > hideTime_) Object().Destroy();
}

} // namespace QMX::DevTools
