/*
 * Places billboards and signs as child objects beside a region's roads. Awake makes the two roots
 * and the material, Initialize stores the region's facts and starts the asynchronous load, and the
 * load finds the junctions and creates the arbiter before it calls Regenerate. Until that arbiter
 * exists, Regenerate returns without placing a thing. The billboard pass and the sign pass draw
 * from one seeded generator, so their order is part of the result. The arbiter serves the
 * billboard pass alone; signs are checked against the road colliders.
 */
#include "world/decor/RoadDecor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/config/GameConfig.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/pathfinding/PointGraph.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Task.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/cities/City.hpp"
#include "world/regional/Layers.hpp"
#include "world/roads/RoadGraph.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/roads/RoadSegmentFinder.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"RoadDecorSystem"};
constexpr int LoadingTokens = 10;
// The roads' colliders are lines this thick (see the road network).
constexpr float RoadEdgeRadiusKm = 1;

// The length is checked before the scan because sscanf would still read three numbers from
// "#12345". "#FF8000" gives 1, about 0.5 and 0, with alpha fixed at 1.
engine::Color ParseColor(const engine::DefinitionReader& reader, std::string_view field)
{
    const auto text = reader.Required<std::string>(field);
    unsigned r = 0, g = 0, b = 0;
    if (text.size() != 7 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%02x%02x%02x", &r, &g, &b) != 3)
        reader.Fail(field, "must be a colour \"#RRGGBB\", not \"" + text + "\"");
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1};
}

// Appends to the mesh, so one sign can be built from several shapes. They all lie at z 0, so only
// the order of the calls tells a background from what goes on top.
void AddQuad(engine::Mesh& mesh, float x0, float y0, float x1, float y1, engine::Color color)
{
    // Taken before the vertices go in, since indices count from the start of the whole mesh: a
    // second quad has base 4 and the triangles 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<uint32_t>(mesh.Vertices.size());
    mesh.Vertices.insert(mesh.Vertices.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    mesh.Colors.insert(mesh.Colors.end(), 4, color);
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddTriangle(engine::Mesh& mesh, engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Color color)
{
    const auto base = static_cast<uint32_t>(mesh.Vertices.size());
    mesh.Vertices.insert(mesh.Vertices.end(), {a, b, c});
    mesh.Colors.insert(mesh.Colors.end(), 3, color);
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2});
}

/// A sign seen from above, centred on its foot: a framed board, a triangle, or a plate with a band.
std::shared_ptr<const engine::Mesh> SignMesh(const std::string& shape, float w, float h, engine::Color color,
                                             engine::Color accent)
{
    engine::Mesh m;
    const float hw = w / 2, hh = h / 2;
    // For a board of 4 by 2 the accent fills the whole size and the panel covers x from -1.7 to
    // 1.7 and y from -0.7 to 0.7, which leaves a frame 0.3 wide.
    if (shape == "Board") {
        AddQuad(m, -hw, -hh, hw, hh, accent);
        AddQuad(m, -hw * 0.85f, -hh * 0.7f, hw * 0.85f, hh * 0.7f, color);
        AddQuad(m, -hw * 0.6f, -hh * 0.15f, hw * 0.2f, hh * 0.25f, accent);
    } else if (shape == "Warning") {
        AddTriangle(m, {-hw, -hh, 0}, {hw, -hh, 0}, {0, hh, 0}, accent);
        AddTriangle(m, {-hw * 0.6f, -hh * 0.65f, 0}, {hw * 0.6f, -hh * 0.65f, 0}, {0, hh * 0.45f, 0}, color);
    } else if (shape == "Plate") {
        AddQuad(m, -hw, -hh, hw, hh, accent);
        AddQuad(m, -hw * 0.9f, -hh * 0.8f, hw * 0.9f, hh * 0.8f, color);
        AddQuad(m, -hw * 0.7f, -hh * 0.15f, hw * 0.7f, hh * 0.15f, accent);
    } else
        throw std::invalid_argument("unknown sign shape \"" + shape + "\"");
    return std::make_shared<const engine::Mesh>(std::move(m));
}

// An array without entries leaves the pool empty; Pick then returns null and the callers place
// nothing from it.
TemplatePool ReadPool(const engine::DefinitionReader& definition, std::string_view field)
{
    TemplatePool pool;
    for (const auto& t : definition.Array(field)) {
        RoadDecorTemplate decor;
        decor.Name = t.Required<std::string>("Name");
        decor.Weight = t.Required<float>("Weight");
        decor.Radius = t.Required<float>("Radius");
        // The comparisons are negated so that a NaN is refused along with zero and negative
        // values.
        if (!(decor.Weight > 0)) t.Fail("Weight", "must be above 0");
        if (!(decor.Radius > 0)) t.Fail("Radius", "must be above 0");
        const float w = t.Required<float>("Width"), h = t.Required<float>("Height");
        if (!(w > 0 && h > 0)) t.Fail("Width", "a sign needs a width and a height above 0");
        // SignMesh knows nothing of the definition, so its exception is turned into a failure of
        // this entry's Shape field.
        try {
            decor.Mesh =
                SignMesh(t.Required<std::string>("Shape"), w, h, ParseColor(t, "Color"), ParseColor(t, "Accent"));
        } catch (const std::invalid_argument& e) {
            t.Fail("Shape", e.what());
        }
        pool.Templates.push_back(std::move(decor));
    }
    return pool;
}

// The road graph stores integer positions in thousandths: 12500 becomes 12.5.
engine::Vec3 Km(engine::Int3 millimetres)
{
    return {static_cast<float>(millimetres.x) * 0.001f, static_cast<float>(millimetres.y) * 0.001f,
            static_cast<float>(millimetres.z) * 0.001f};
}

// A vector of almost no length gives zero instead of a division by zero, so callers must expect a
// direction that is not of length 1.
engine::Vec3 Normalised(engine::Vec3 v)
{
    const float length = v.Length();
    return length <= 1e-5f ? engine::Vec3{} : v * (1.0f / length);
}

} // namespace

// --- The quadtree of reserved circles ---

struct QuadTreeDecorReservationArbiter::Node
{
    // A ninth circle splits a node. The depth limit ends the splitting when many circles share one
    // spot, where no split could part them; such a node then grows past the capacity.
    static constexpr int Capacity = 8, MaxDepth = 12;
    Core::Envelope Bounds;
    int Depth = 0;
    std::vector<SpawnCircle> Items;
    // Either all four exist or none, so testing the first is enough.
    std::unique_ptr<Node> Children[4];

    // Stores the circle once, in the smallest existing node that holds its whole key. The key must
    // be the circle's own envelope, because Split and Query compute it again from the circle.
    void Insert(const SpawnCircle& circle, const Core::Envelope& key)
    {
        if (Children[0]) {
            for (auto& child : Children)
                if (Contains(child->Bounds, key)) return child->Insert(circle, key);
            Items.push_back(circle); // straddles the children
            return;
        }
        Items.push_back(circle);
        if (static_cast<int>(Items.size()) > Capacity && Depth < MaxDepth) Split();
    }
    // Both the keys and the exact test must agree before a circle counts as a hit. The flag is
    // shared by the whole recursion, so the first hit ends the search in the remaining branches
    // too.
    void Query(const Core::Envelope& key, const std::function<bool(const SpawnCircle&)>& hit, bool& found) const
    {
        if (found || !Bounds.Intersects(key)) return;
        // Inner nodes are searched as well as leaves, since they keep the circles that straddle
        // their children.
        for (const SpawnCircle& c : Items)
            if (c.ToEnvelope().Intersects(key) && hit(c)) {
                found = true;
                return;
            }
        if (Children[0])
            for (const auto& child : Children)
                child->Query(key, hit, found);
    }

private:
    static bool Contains(const Core::Envelope& outer, const Core::Envelope& inner)
    {
        return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
               inner.maxY <= outer.maxY;
    }
    // Puts the circles in again once the children exist, so that Insert hands each one down or
    // keeps it here as a straddler. If all nine fit one child, that child splits in turn.
    void Split()
    {
        const Core::Coord c = Bounds.Centre();
        const Core::Envelope quarters[4] = {{Bounds.minX, Bounds.minY, c.x, c.y},
                                            {c.x, Bounds.minY, Bounds.maxX, c.y},
                                            {Bounds.minX, c.y, c.x, Bounds.maxY},
                                            {c.x, c.y, Bounds.maxX, Bounds.maxY}};
        for (int i = 0; i < 4; ++i) {
            Children[i] = std::make_unique<Node>();
            Children[i]->Bounds = quarters[i];
            Children[i]->Depth = Depth + 1;
        }
        // The list must be emptied before the loop, because Insert may push straddlers back into
        // it.
        std::vector<SpawnCircle> items = std::move(Items);
        Items.clear();
        for (const SpawnCircle& circle : items)
            Insert(circle, circle.ToEnvelope());
    }
};

// Trigger colliders do not reserve ground. Reset makes the first root, which the other methods use
// without a null test.
QuadTreeDecorReservationArbiter::QuadTreeDecorReservationArbiter()
{
    filter_.Mask = engine::LayerBit(Layers::Collidables) | engine::LayerBit(Layers::TraitArea) |
                   engine::LayerBit(Layers::Buildings);
    filter_.HitTriggers = false;
    Reset();
}

// Defined here because the header only declares Node, and unique_ptr needs the full type to delete
// it.
QuadTreeDecorReservationArbiter::~QuadTreeDecorReservationArbiter() = default;

// The scene is asked at each call, so a collider that has come or gone since the last reservation
// counts at once; only granted circles are remembered.
bool QuadTreeDecorReservationArbiter::IsReserved(const SpawnCircle& loc)
{
    if (engine::Physics2D::OverlapCircle(loc.Position, loc.Radius, hits_, filter_) > 0) return true;
    bool found = false;
    root_->Query(
        loc.ToEnvelope(), [&](const SpawnCircle& c) { return c.IntersectsWith(loc); }, found);
    return found;
}

// A forced circle is recorded even where it overlaps others, and the call then returns true
// without any test.
bool QuadTreeDecorReservationArbiter::Reserve(const SpawnCircle& loc, bool forceReservation)
{
    if (!forceReservation && IsReserved(loc)) return false;
    root_->Insert(loc, loc.ToEnvelope());
    return true;
}

void QuadTreeDecorReservationArbiter::Reset()
{
    root_ = std::make_unique<Node>();
    // The whole game plane: the tree splits only where circles are.
    root_->Bounds = {-20100, -20100, 20100, 20100};
}

// --- Settings and pools ---

const RoadDecorTemplate* TemplatePool::Pick(Core::IRandomnessSource& random) const
{
    // An empty pool uses up no random number. The returned pointer leads into Templates and holds
    // only while that vector is unchanged.
    if (Templates.empty()) return nullptr;
    double sum = 0;
    for (const auto& t : Templates)
        sum += t.Weight;
    // With weights 1 and 3 a draw of 0.5 gives 2: that is past the first entry, leaves 1, and so
    // picks the second.
    double value = random.NextDouble() * sum;
    for (const auto& t : Templates) {
        if (value < t.Weight) return &t;
        value -= t.Weight;
    }
    // Rounding in the subtractions can carry the value past the last weight; the last entry then
    // takes it.
    return &Templates.back();
}

RoadDecorSettings RoadDecorSettings::Load(const engine::AssetStore& assets)
{
    return engine::LoadDefinition<RoadDecorSettings>(assets, DefinitionPath, &RoadDecorSettings::Read);
}

// The distances are taken without a range check. A junction distance of 0 or less turns that kind
// of sign off, and a billboard count of 0 places none.
RoadDecorSettings RoadDecorSettings::Read(const engine::DefinitionReader& d)
{
    RoadDecorSettings s;
    s.BillboardCount = d.Required<int>("BillboardCount");
    s.BillboardOffset = d.Required<float>("BillboardOffset");
    s.MinDistanceOffJunctions = d.Required<float>("MinDistanceOffJunctions");
    s.MinDistanceOffOtherBillboards = d.Required<float>("MinDistanceOffOtherBillboards");
    s.RoadSignOffset = d.Required<float>("RoadSignOffset");
    s.RoadSignJunctionDistance = d.Required<float>("RoadSignJunctionDistance");
    s.CitySignOffset = d.Required<float>("CitySignOffset");
    s.CitySignJunctionDistance = d.Required<float>("CitySignJunctionDistance");
    const int rank = d.Required<int>("MinCityRankForSigns");
    // Checked as a number, before the cast could make an enum value that has no name.
    if (rank < 0 || rank > 3) d.Fail("MinCityRankForSigns", "must be a city rank from 0 (main) to 3 (outer)");
    s.MinCityRankForSigns = static_cast<CityRank>(rank);
    s.RoadSignDensity = d.Required<float>("RoadSignDensity");
    if (!(s.RoadSignDensity >= 0 && s.RoadSignDensity <= 1)) d.Fail("RoadSignDensity", "must be between 0 and 1");
    if (s.BillboardCount < 0) d.Fail("BillboardCount", "must not be negative");
    s.BillboardPool = ReadPool(d, "Billboards");
    s.RoadSignPool = ReadPool(d, "RoadSigns");
    s.CitySignPool = ReadPool(d, "CitySigns");
    return s;
}

// --- The system ---

RoadDecorSystem::~RoadDecorSystem() = default;

// The roots must stand before Initialize, since the passes and the console command use them
// without a null test.
void RoadDecorSystem::Awake()
{
    billboardRoot_ = &Object().AddChild("Billboards");
    signRoot_ = &Object().AddChild("Signs");
    material_ = std::make_shared<engine::Material>();
    material_->Name = "RoadDecor";
    if (services_.Bus)
        onBuilding_ = services_.Bus->Subscribe<MapObjects::BuildingConstructionStartedSignal>(
            [this](const MapObjects::BuildingConstructionStartedSignal& signal) {
                if (!signal.ConstructedBuilding) return;
                // A new building clears the billboards around it, in whichever region it stands.
                const engine::Vec3 at = signal.ConstructedBuilding->Position();
                // The Decoratives layer may hold other things too, so the tag decides what is
                // destroyed.
                engine::QueryFilter filter;
                filter.Mask = engine::LayerBit(Layers::Decoratives);
                filter.HitTriggers = false;
                const size_t n = engine::Physics2D::OverlapCircle({at.x, at.y}, BuildingClearanceKm, hits_, filter);
                for (size_t i = 0; i < n; ++i)
                    if (hits_[i]->Object().Tag() == Tags::TagBillboard) hits_[i]->Object().Destroy();
            });
    // Switched off, the component never starts: no loading, no commands.
    if (services_.Config && !services_.Config->IsRoadDecorEnabled()) Object().SetActive(false);
}

// The subscription and both commands hold callbacks that capture this object, so they must be gone
// before it is.
void RoadDecorSystem::OnDestroy()
{
    onBuilding_ = {};
    regenCommand_.Release();
    toggleCommand_.Release();
}

// The facts are stored first, even for an inactive object, which then gets neither commands nor
// loading.
void RoadDecorSystem::Initialize(RegionFacts facts)
{
    facts_ = std::move(facts);
    if (!Object().ActiveInHierarchy()) return;
    if (services_.Console) {
        // The region's id is the seed again, so the command repeats the same draws rather than a
        // new layout.
        regenCommand_.Register(*services_.Console, "road_decor_regen", "Regenerates road decorations",
                               [this] { Regenerate(facts_.RegionId); });
        // Switching off keeps the junctions and the arbiter, so switching on again needs no second
        // load. Before the first load has finished, switching on places nothing yet.
        toggleCommand_.RegisterInt(*services_.Console, "road_decor", "Toggles road decor on/off", [this](int on) {
            if (on != 0) {
                Object().SetActive(true);
                Regenerate(facts_.RegionId);
            } else {
                ClearChildren(*signRoot_);
                ClearChildren(*billboardRoot_);
                Object().SetActive(false);
            }
        });
    }
    StartLoading().Forget();
}

// Runs on after Initialize has returned, so the component may be destroyed during any wait. The
// reference is tested after each one, and the loading screen is kept in a local because members
// are out of reach by then. Each way out finishes the loading job.
engine::Task<> RoadDecorSystem::StartLoading()
{
    const engine::Ref<RoadDecorSystem> self(this);
    Core::LoadingScreenSystem* loading = services_.LoadingScreen;
    if (loading)
        loading->AddLoadingJob(std::make_shared<Core::LoadingJob>(Core::LoadingJobType::RoadDecor,
                                                                  Core::LoadingTimeTokens{LoadingTokens}));
    try {
        if (facts_.WaitForContent) co_await facts_.WaitForContent();
        if (!self) {
            if (loading) loading->FinishLoadingJob(Core::LoadingJobType::RoadDecor);
            co_return;
        }
        // The colliders' positions are brought up to date and a frame passes before the first
        // overlap queries rely on them.
        engine::Physics2D::SyncTransforms();
        co_await engine::NextFrame();
        if (self) {
            rank3PlusJunctions_ = FindJunctions(3);
            // From here on Regenerate takes effect.
            arbiter_ = std::make_unique<QuadTreeDecorReservationArbiter>();
            kLog.Debug("Found {0} junctions", rank3PlusJunctions_.size());
            Regenerate(facts_.RegionId);
        }
    } catch (const engine::OperationCanceledException&) {
        // The region went before its roads and patches stood: nothing to decorate.
    } catch (const std::exception& e) {
        kLog.Error(e, "Road decoration failed");
    }
    if (loading) loading->FinishLoadingJob(Core::LoadingJobType::RoadDecor);
}

// Returns an empty list when there is no road network or graph; without a city source, each
// junction counts as a regular one.
std::vector<RoadJunction> RoadDecorSystem::FindJunctions(int minRank) const
{
    std::vector<RoadJunction> out;
    const RoadGraph* graph = facts_.Roads ? facts_.Roads->Graph() : nullptr;
    if (!graph) return out;
    const std::vector<const MapObjects::City*> cities =
        facts_.Cities ? facts_.Cities() : std::vector<const MapObjects::City*>{};
    for (const auto& node : graph->Nodes()) {
        if (!node || static_cast<int>(node->ConnectionCount()) < minRank) continue;
        const engine::Vec3 at = Km(node->Position());
        // The node pointer is borrowed from the graph, so the junctions must not outlive its
        // nodes.
        RoadJunction junction{
            {at.x, at.y}, static_cast<int>(node->ConnectionCount()), node.get(), RoadJunctionType::Regular, nullptr};
        // The first city in range wins, so the order of the list decides between overlapping ones.
        // A city of radius 4 claims nodes less than 5 away.
        for (const MapObjects::City* city : cities)
            if ((city->Position() - at).Length() < static_cast<float>(city->Properties().Radius()) + 1) {
                junction.Type = RoadJunctionType::City;
                junction.City = city;
                break;
            }
        out.push_back(junction);
    }
    return out;
}

void RoadDecorSystem::ClearChildren(engine::SceneObject& root)
{
    for (engine::SceneObject& child : root.Children())
        child.Destroy();
}

// The object is left on its default layer with no tag or collider; the billboard pass adds those
// itself.
engine::SceneObject& RoadDecorSystem::Place(engine::SceneObject& parent, const RoadDecorTemplate& decor,
                                            engine::Vec3 at, const engine::Quaternion& rotation)
{
    engine::SceneObject& object = parent.AddChild(decor.Name);
    object.Transform().SetPosition(at);
    object.Transform().SetRotation(rotation);
    // The filter wants a mesh it could change, hence the cast. The mesh is shared by each object
    // of the template and must not be altered through it.
    object.AddComponent<engine::MeshFilter>().Mesh = std::const_pointer_cast<engine::Mesh>(decor.Mesh);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SharedMaterial = material_;
    renderer.SortingOrder = SortingOrder;
    return object;
}

// Returns true when the spot is blocked. Colliders tagged as roads are passed over, as a roadside
// spot lies close to one by design.
bool RoadDecorSystem::CheckRoadsideCollision(engine::Vec2 position, float margin)
{
    engine::QueryFilter filter;
    filter.Mask = engine::LayerBit(Layers::Collidables) | engine::LayerBit(Layers::Buildings);
    filter.HitTriggers = false;
    const size_t n = engine::Physics2D::OverlapCircle(position, margin, hits_, filter);
    for (size_t i = 0; i < n; ++i)
        if (hits_[i]->Object().Tag() != Tags::TagRoads) return true;
    return false;
}

// A fresh generator makes equal seeds repeat the same draws. The signs' templates come after the
// billboards' draws, so a change in the billboard pass can shift them.
void RoadDecorSystem::Regenerate(int32_t seed)
{
    if (!facts_.Roads || !arbiter_ || !services_.Settings) return;
    rng_ = std::make_unique<Core::DefaultRandomnessSource>(seed);
    GenerateBillboards();
    GenerateJunctionSigns();
}

void RoadDecorSystem::GenerateBillboards()
{
    const RoadDecorSettings& s = *services_.Settings;
    if (!billboardRoot_->Children().empty()) {
        kLog.Debug("Clearing old billboards...");
        ClearChildren(*billboardRoot_);
    }
    // Old reservations must go first, or the previous boards' circles would block the same spots
    // in this run.
    arbiter_->Reset();
    billboardsPlaced_ = 0;
    kLog.Debug("Placing billboards...");
    const RoadDecorTemplate* decor = s.BillboardPool.Pick(*rng_);
    if (!decor) return;
    const float r = decor->Radius;
    // Forced, because a junction must be recorded even where its circle meets a building or
    // another junction's circle.
    for (const RoadJunction& j : rank3PlusJunctions_)
        arbiter_->Reserve({j.Position, s.MinDistanceOffJunctions}, true);
    std::vector<RoadSegment> segments(facts_.Roads->AllSegments().begin(), facts_.Roads->AllSegments().end());
    RoadSegmentFinder finder(segments, MinSegmentLengthKm, *rng_);
    if (finder.Segments().empty()) return;

    // A probe on the billboards' layers: what stands there already, or lies outside the region, refuses a spot.
    engine::SceneObject& probe = Object().AddChild("BillboardProbe");
    auto& probeCollider = probe.AddComponent<engine::CircleCollider2D>();
    probeCollider.SetRadius(r);
    // The queries below ignore triggers, so the probe does not find itself.
    probeCollider.SetTrigger(true);
    engine::QueryFilter probeFilter;
    probeFilter.Mask = engine::LayerBit(Layers::Water) | engine::LayerBit(Layers::Collidables) |
                       engine::LayerBit(Layers::Decoratives) | engine::LayerBit(Layers::RoadNetwork) |
                       engine::LayerBit(Layers::TraitArea) | engine::LayerBit(Layers::Buildings) |
                       engine::LayerBit(Layers::Misc);
    probeFilter.HitTriggers = false;
    int attempts = 0;
    // Failed tries count as well, so a crowded region may end with fewer boards than asked for
    // instead of looping on.
    for (; s.BillboardCount >= 1 && attempts < MaxBillboardAttempts && billboardsPlaced_ < s.BillboardCount;
         ++attempts) {
        const auto [p, d] = finder.FindRandomMidSegment(s.BillboardOffset);
        probe.Transform().SetPosition(p);
        // The region test reads the collider itself, so it must follow the move before the test.
        probeCollider.SyncTransform();
        if (arbiter_->IsReserved({{p.x, p.y}, r})) continue;
        if (engine::Physics2D::OverlapCircle({p.x, p.y}, r, hits_, probeFilter) > 0) continue;
        if (facts_.IsInsideRegion && !facts_.IsInsideRegion(probeCollider)) continue;
        // A wider ring than the probe's own, in which roads are allowed but other obstacles are
        // not.
        if (CheckRoadsideCollision({p.x, p.y}, 8)) continue;
        // The direction is turned so that its y is not positive: a segment run as (0.6, 0.8) or as
        // (-0.6, -0.8) gives the same facing.
        engine::Vec3 facing{d.x, d.y, 500};
        if (d.y > 0) facing = {-d.x, -d.y, 500};
        // The spot has been tested with the smaller footprint; this larger circle keeps later
        // boards away and is forced because it may overlap a junction's.
        arbiter_->Reserve({{p.x, p.y}, s.MinDistanceOffOtherBillboards}, true);
        engine::SceneObject& board =
            Place(*billboardRoot_, *decor, p, engine::Quaternion::LookRotation(facing, {0, 0, 1}));
        // Layer, tag and collider together let the building handler in Awake find the board and
        // remove it.
        board.SetLayer(Layers::Decoratives);
        board.SetTag(Tags::TagBillboard);
        board.AddComponent<engine::CircleCollider2D>().SetRadius(r);
        ++billboardsPlaced_;
        decor = s.BillboardPool.Pick(*rng_);
    }
    probe.Destroy();
    kLog.Debug("Placed {PlacedCount} billboards in {AttemptCount} attempts out of {MaxAttempts}.", billboardsPlaced_,
               attempts, MaxBillboardAttempts);
}

// Without a quality source the settings apply unreduced, as for High. Lower qualities cut both the
// share of regular crossings and the range of cities.
void RoadDecorSystem::GenerateJunctionSigns()
{
    const RoadDecorSettings& s = *services_.Settings;
    if (!signRoot_->Children().empty()) {
        kLog.Debug("Clearing old signs...");
        ClearChildren(*signRoot_);
    }
    signsPlaced_ = 0;
    const Core::QmxVideoQuality quality = services_.Quality ? services_.Quality() : Core::QmxVideoQuality::High;
    float share = s.RoadSignDensity;
    int rankLimit = static_cast<int>(s.MinCityRankForSigns);
    switch (quality) {
    case Core::QmxVideoQuality::VeryLow:
        share *= 0.1f;
        rankLimit = 0;
        break;
    case Core::QmxVideoQuality::Low:
    case Core::QmxVideoQuality::Medium:
        // A density of 0.5 becomes 0.125 on Low and 0.33 on Medium.
        share *= quality == Core::QmxVideoQuality::Low ? 0.25f : 0.66f;
        // Rank 0 is the main city, so a lower limit means fewer cities: a setting of 2 or 3
        // becomes 1, and 0 stays.
        rankLimit = rankLimit > 0 ? 1 : 0;
        break;
    default:
        break;
    }
    // Kept apart from the shared generator, so billboards do not affect which crossings get signs.
    // The draws do not depend on the share either: a higher share keeps the crossings of a lower
    // one and adds more.
    Core::DefaultRandomnessSource junctionDraws(facts_.RegionId);
    for (const RoadJunction& j : rank3PlusJunctions_) {
        if (j.Type == RoadJunctionType::Regular && junctionDraws.NextDouble() > share) continue;
        if (j.Node->Connections().empty()) continue;
        const engine::Vec3 at = Km(j.Node->Position());
        for (const engine::Connection& connection : j.Node->Connections()) {
            const engine::PointNode& next = *connection.Node;
            if (j.Type == RoadJunctionType::City) {
                if (static_cast<int>(j.City->Properties().Rank()) > rankLimit) continue;
                // One vector runs from the next node to the junction, the other from the city to
                // it. They oppose each other on a road leading outward, so the limit of -0.5 keeps
                // roads within 60 degrees of that direction. A city centred on the junction gives
                // a zero vector and gets no signs.
                const engine::Vec3 a = Normalised(at - Km(next.Position()));
                const engine::Vec3 b = Normalised(at - j.City->Position());
                // Only the roads that leave the city's side of the junction.
                if (engine::Vec3::Dot(a, b) > -0.5f) continue;
            }
            const bool city = j.Type == RoadJunctionType::City;
            const RoadDecorTemplate* decor = (city ? s.CitySignPool : s.RoadSignPool).Pick(*rng_);
            PlaceJunctionSignAlongConnection(
                *j.Node, next, city ? s.CitySignJunctionDistance : s.RoadSignJunctionDistance, j.Type, decor);
        }
    }
}

// Walks the road away from the junction until the distance is used up. With a distance of 6 and
// edges of 4 and 5, the first edge leaves 2, and the sign stands 2 along the second.
void RoadDecorSystem::PlaceJunctionSignAlongConnection(const engine::PointNode& junction,
                                                       const engine::PointNode& connected, float distance,
                                                       RoadJunctionType type, const RoadDecorTemplate* decor)
{
    if (distance <= 0) return;
    if (!decor) {
        kLog.Warning("PlaceJunctionSignAlongConnection: no sign template to place");
        return;
    }
    const RoadDecorSettings& s = *services_.Settings;
    const engine::PointNode* from = &junction;
    const engine::PointNode* to = &connected;
    float walked = 0;
    // The cap ends the walk on a long chain of very short edges.
    for (int edge = 0; edge < 100; ++edge) {
        const float remaining = distance - walked;
        const engine::Vec3 a = Km(from->Position()), b = Km(to->Position());
        const float length = (b - a).Length();
        if (length >= remaining) {
            const engine::Vec3 d = Normalised(b - a);
            const float offset = type == RoadJunctionType::City ? s.CitySignOffset : s.RoadSignOffset;
            // The offset is the direction turned a quarter to the left: heading (1, 0) moves the
            // sign towards (0, 1).
            const engine::Vec3 at = a + d * remaining + engine::Vec3{-d.y, d.x, 0} * offset;
            // Near a junction the roads fan out: a sign that would stand on the next road is left out.
            engine::QueryFilter roadsOnly;
            roadsOnly.Mask = engine::LayerBit(Layers::RoadNetwork);
            roadsOnly.HitTriggers = false;
            if (engine::Physics2D::OverlapCircle(
                    {at.x, at.y}, RoadNetwork::RoadWidth / 2 + decor->Radius - RoadEdgeRadiusKm, hits_, roadsOnly) > 0)
                return;
            const engine::Quaternion rotation =
                engine::Quaternion::LookRotation(d, {0, 0, 1}) * engine::Quaternion::AngleAxis(-90, {1, 0, 0});
            Place(*signRoot_, *decor, at, rotation);
            ++signsPlaced_;
            return;
        }
        // Only a plain bend is walked through. At a dead end or another junction the sign is
        // dropped, so it cannot end up on a road beyond.
        if (to->ConnectionCount() != 2) return;
        walked += length;
        const engine::PointNode* other = nullptr;
        // Going on means taking the neighbour the walk did not come from; if both links lead back,
        // there is none and the walk ends.
        for (const engine::Connection& c : to->Connections())
            if (c.Node != from) other = c.Node;
        if (!other) return;
        from = to;
        to = other;
    }
}

} // namespace QMX::World
