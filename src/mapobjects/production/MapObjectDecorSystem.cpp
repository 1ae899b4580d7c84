/*
 * Builds the map's decorative objects: highlights, range discs, connecting lines, experience
 * globs, level-up effects and fireworks. The Spawn methods create an object, set it up from
 * library_ and return it; apart from globs with no flight to make, removing it is not done here.
 * Flat pieces share one plane mesh through FlatPiece, and lines are drawn in world space. The bus,
 * road, clock and shared-colour services may each be null, and the code that needs one then does
 * less. MapObjectDecorSlot creates the system on demand for the scene it is asked about.
 */
#include "mapobjects/production/MapObjectDecorSystem.hpp"

#include <algorithm>

#include "core/behaviours/MovementAnimators.hpp"
#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::MapObjects {

namespace {

/// The 10 × 10 plane of the flat pieces, in the map's x-y plane.
std::shared_ptr<engine::Mesh> PlaneMesh()
{
    // Built on first use and shared by every flat piece, so an edit to this mesh would show on all
    // of them. Size a piece through its transform instead: scale 1 is 10 units across.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->Vertices = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
        m->UV0 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        m->Indices = {0, 1, 2, 0, 2, 3};
        m->MarkChanged();
        return m;
    }();
    return mesh;
}

/// Sparks of a level-up: gold, rising towards the viewer over the building's footprint.
void Sparkles(engine::ParticleSystem& p)
{
    p.Duration = 0.8f;
    p.Rate = 60;
    p.Lifetime = 1.2f;
    p.MinSpeed = 4;
    p.MaxSpeed = 9;
    p.SpreadDegrees = 50;
    p.Gravity = {0, 0, 6};
    p.StartSize = 1.6f;
    p.EndSize = 0.3f;
    p.StartColor = {1, 0.86f, 0.35f, 1};
    p.EndColor = {1, 1, 0.85f, 0};
}

/// The dust a finished building throws up around its base.
void Dust(engine::ParticleSystem& p)
{
    p.Duration = 0;
    p.BurstCount = 40;
    p.Lifetime = 1.5f;
    p.MinSpeed = 1;
    p.MaxSpeed = 3;
    p.Direction = {0, 0, -1};
    p.SpreadDegrees = 300;
    p.StartSize = 2.5f;
    p.EndSize = 5;
    p.StartColor = {0.72f, 0.64f, 0.52f, 0.8f};
    p.EndColor = {0.8f, 0.75f, 0.68f, 0};
}

// Maps a size of 0 to 20 onto 0 to 1, with anything outside held at the ends; 5 gives 0.25.
float Clamped01Of20(float size)
{
    return std::clamp(size, 0.0f, 20.0f) / 20.0f;
}

} // namespace

float SharedExpGlob::TrailWidthFor(float size)
{
    // Runs from 1 to 5; a size of 5 gives 2.
    return 1 + 4 * Clamped01Of20(size);
}

float SharedExpGlob::TrailTimeFor(float size)
{
    // Runs from 0.1 to 0.5; a size of 5 gives 0.2.
    return 0.1f + 0.4f * Clamped01Of20(size);
}

engine::Vec3 MapObjectDecorSystem::Parabola(engine::Vec3 start, engine::Vec3 end, float height, float t)
{
    engine::Vec3 p = start + (end - start) * t;
    // The factor 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the arc meets both points and
    // peaks at exactly the height. At t = 0.25 a height of 10 gives 7.5. The lift goes towards
    // negative z, the side where the highlights are placed too.
    p.z -= height * 4 * t * (1 - t);
    return p;
}

void MapObjectDecorSystem::Start()
{
    if (!bus_) return;
    // The handler captures this, so the subscription kept in onRequest_ must not outlive the
    // system. Arc height and speed are constants; the signal supplies only the two positions and
    // the size.
    onRequest_ = bus_->Subscribe<ExpShareEffectEmitRequestSignal>([this](const ExpShareEffectEmitRequestSignal& s) {
        SpawnSharedExpIndicator(s.StartPosition, s.ReceivePosition, ExpShareArcHeight, s.GlobletSize, ExpShareSpeed);
    });
}

engine::SceneObject& MapObjectDecorSystem::FlatPiece(engine::SceneObject* parent, const char* name,
                                                     const std::shared_ptr<engine::Material>& material,
                                                     engine::Vec3 scale, engine::Vec3 localPosition)
{
    // Without a parent the piece is a root object of the system's scene, and the local position
    // given below is then its world position.
    engine::SceneObject& piece = parent ? parent->AddChild(name) : Object().Scene().CreateObject(name);
    piece.AddComponent<engine::MeshFilter>().Mesh = PlaneMesh();
    piece.AddComponent<engine::MeshRenderer>().SharedMaterial = material;
    piece.Transform().SetLocalScale(scale);
    piece.Transform().SetLocalPosition(localPosition);
    return piece;
}

engine::SceneObject& MapObjectDecorSystem::SpawnObjectSelectionHighlight(engine::SceneObject& parent, float scaleFactor)
{
    // The small negative z keeps the plane off the parent's own, where two coplanar surfaces would
    // flicker.
    return FlatPiece(&parent, "ObjectSelection", library_.ObjectSelection, {scaleFactor, scaleFactor, 1},
                     {0, 0, -0.15f});
}

engine::SceneObject& MapObjectDecorSystem::SpawnEntranceMissionIndicator(engine::SceneObject& parent, float scaleFactor)
{
    return FlatPiece(&parent, "ObjectSelection", library_.TargetHighlight, {scaleFactor, scaleFactor, 1},
                     {0, 0, -0.15f});
}

engine::SceneObject& MapObjectDecorSystem::SpawnTargetHighlight(engine::SceneObject& parent, float scaleFactor)
{
    return FlatPiece(&parent, "TargetHighlight", library_.TargetHighlight, {scaleFactor, scaleFactor, 1},
                     {0, 0, -0.15f});
}

engine::SceneObject& MapObjectDecorSystem::SpawnRangeIndicator(float range, engine::SceneObject* parent, bool animated)
{
    // Each piece gets its own copy, so its animation switch is its own.
    auto material = library_.RangeIndicator ? std::make_shared<engine::Material>(*library_.RangeIndicator)
                                            : std::make_shared<engine::Material>();
    material->SetFloat("_AnimationEnabled", animated ? 1.0f : 0.0f);
    // The plane reaches 5 units from its centre, so dividing by 5 makes the range its half-width:
    // a range of 30 gives scale 6 and a piece 60 across. With no parent it lies at the scene's
    // origin until the caller moves it.
    return FlatPiece(parent, "RangeIndicator", material, {range / 5, range / 5, 0.1f}, {0, 0, -0.05f});
}

engine::SceneObject& MapObjectDecorSystem::SpawnRoadLineConnection(engine::Vec3 startPoint, engine::Vec3 endPoint)
{
    engine::SceneObject& line = Object().Scene().CreateObject("RoadLineConnection");
    auto& renderer = line.AddComponent<engine::LineRenderer>();
    renderer.SharedMaterial = library_.RoadLineConnection;
    renderer.SetWidth(2, 2);
    renderer.SetUseWorldSpace(true);
    renderer.SetTextureMode(engine::LineTextureMode::Tile);
    renderer.SortingOrder = 5;
    // The caller gets a line in any case; without a road service it simply has no points.
    if (!roads_) {
        engine::Log::Warning("MapObjectDecorSystem could not find the road line connection between specified points.");
        return line;
    }
    // The renderer is fully set up before the request, so the answer has only points to add,
    // whenever it comes. The weak reference is needed because the caller may destroy the line
    // while the search is pending.
    engine::Ref<engine::LineRenderer> weak(&renderer);
    roads_->FindPath(startPoint, endPoint, [weak](std::optional<std::vector<engine::Vec3>> path) {
        engine::LineRenderer* target = weak.Get();
        if (!target) return; // the line went before the answer came
        if (!path) {
            engine::Log::Warning(
                "MapObjectDecorSystem could not find the road line connection between specified points.");
            return;
        }
        // Lifts the line off the road surface, towards the same side as the flat pieces.
        for (engine::Vec3& p : *path)
            p.z -= 0.3f;
        target->SetPositions(std::move(*path));
    });
    return line;
}

engine::SceneObject& MapObjectDecorSystem::SpawnParabolicTargetIndicator(engine::Vec3 startPoint, engine::Vec3 endPoint,
                                                                         float height, float paraboleThickness,
                                                                         engine::Color paraboleColor)
{
    engine::SceneObject& line = Object().Scene().CreateObject("ParabolicIndicator");
    auto& renderer = line.AddComponent<engine::LineRenderer>();
    // Copied because the thickness is written into the material; on the shared one it would change
    // every other parabola. A library without this material gets a blank one.
    auto material = library_.ParabolicIndicator ? std::make_shared<engine::Material>(*library_.ParabolicIndicator)
                                                : std::make_shared<engine::Material>();
    material->SetVector("_paraboleThickness", {paraboleThickness, 1, 0, 0});
    renderer.SharedMaterial = material;
    std::vector<engine::Vec3> points;
    points.reserve(ParabolaPoints);
    // Dividing by one less than the number of points makes t run from 0 to exactly 1, so the last
    // point lands on endPoint.
    for (int i = 0; i < ParabolaPoints; ++i)
        points.push_back(Parabola(startPoint, endPoint, height, static_cast<float>(i) / (ParabolaPoints - 1)));
    renderer.SetPositions(std::move(points));
    renderer.SetWidth(paraboleThickness, paraboleThickness);
    renderer.SetColors(paraboleColor, paraboleColor);
    renderer.SetUseWorldSpace(true);
    renderer.SetTextureMode(engine::LineTextureMode::Tile);
    renderer.SortingOrder = 5;
    return line;
}

engine::SceneObject& MapObjectDecorSystem::SpawnSharedExpIndicator(engine::Vec3 startPoint, engine::Vec3 endPoint,
                                                                   float height, float size, float speed)
{
    engine::SceneObject& glob = Object().Scene().CreateObject("SharedExpGlob");
    glob.AddComponent<SharedExpGlob>().SetSize(size);
    // The glob is 2 to 6 units wide; a size of 5 gives 3. The division by 10 in the next call
    // allows for the plane being 10 units across at scale 1.
    const float scale = 2 + 4 * std::clamp(size, 0.0f, 20.0f) / 20;
    FlatPiece(&glob, "Glob", library_.SharedExperience, {scale / 10, scale / 10, 1}, {0, 0, 0});
    glob.Transform().SetPosition(startPoint);
    // A flight with nowhere to go, or without a clock to fly by, has arrived at once.
    if (!frames_ || (endPoint - startPoint).Length() <= 0 || height == 0 || speed <= 0) {
        glob.Destroy();
        return glob;
    }
    auto& flight = glob.AddComponent<Core::ParabolicMovementAnimator>(*frames_);
    flight.speedOverTime = library_.SharedExperienceSpeed;
    flight.Initialize(startPoint, endPoint, speed, height);
    flight.StartAnimation();
    return glob;
}

engine::SceneObject& MapObjectDecorSystem::SpawnBuildingLevelupEffect(engine::SceneObject& parent, engine::Vec3 scale,
                                                                      bool showDust)
{
    // Created in the scene rather than under the parent, so it takes the parent's position once
    // and neither follows it nor inherits its scale.
    engine::SceneObject& effect = Object().Scene().CreateObject("BuildingLevelupEffect");
    effect.Transform().SetPosition(parent.Transform().Position());
    auto& main = effect.AddComponent<engine::ParticleSystem>();
    // Must run before the shared colour is applied, since it writes StartColor itself. Without
    // shared resources its gold stays.
    Sparkles(main);
    if (shared_) {
        Core::ColorReference& colour = shared_->GetSharedColor(LevelUpColourKey);
        effect.AddComponent<Core::ParticleSystemColorAssigner>().SetReference(&colour);
        main.StartColor = colour.Color(); // now: the first sparkles fly before the assigner starts
    }
    // Only the footprint comes from the caller; the emitter keeps its own depth in z.
    main.Shape.Size = {scale.x, scale.y, main.Shape.Size.z};
    main.SetClock(frames_);
    engine::SceneObject& end = effect.AddChild("EndBuildingEffect");
    auto& dust = end.AddComponent<engine::ParticleSystem>();
    Dust(dust);
    dust.Shape.Size = {scale.x, scale.y, dust.Shape.Size.z};
    dust.Shape.Centre = {0, 0, dust.Shape.Size.z / 2};
    dust.SetClock(frames_);
    // The dust object is built either way and merely switched off when unwanted. This happens
    // before Play, so the effect starts with the dust already in its final state.
    end.SetActive(showDust);
    main.Play(true);
    return effect;
}

Fireworks& MapObjectDecorSystem::FireworksSet()
{
    // Made on first use and then reused, so one component tracks all running shells. It takes its
    // own copy of the library's sets, and later changes to library_.Fireworks do not reach it.
    if (!fireworks_) fireworks_ = &Object().AddChild("Fireworks").AddComponent<Fireworks>(library_.Fireworks, frames_);
    return *fireworks_;
}

MapObjectDecorSystem& MapObjectDecorSlot::In(engine::Scene& scene)
{
    MapObjectDecorSystem* system = system_.Get();
    // A living system is not enough: one from another scene would put its objects there, so a new
    // one is made for this scene and the slot points to it from then on. The earlier system is
    // left to its own scene.
    if (!system || &system->Object().Scene() != &scene)
        system_ = system = &scene.CreateObject("MapObjectDecorSystem")
                                .AddComponent<MapObjectDecorSystem>(library_, bus_, roads_, frames_, shared_);
    return *system;
}

} // namespace QMX::MapObjects
