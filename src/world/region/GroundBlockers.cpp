/*
 * Puts a blocker with a circle collider on each plot the atlas returns for the placeholder prefix.
 * GroundBlockingSystem::Start needs the atlas from Initialize; for each plot it picks a model by
 * the id, builds an object with mesh and collider, then adds a GroundBlocker and calls its Init,
 * which fits the model to the plot. The models are held by reference, so their vector has to
 * outlive the system and its blockers. TraitArea stands apart and checks its own layer at start.
 */
#include "world/region/GroundBlockers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <stdexcept>

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"GroundBlocking"};

/// A flat blob of `lobes` bumps around the origin, radius about 1.
std::shared_ptr<engine::Mesh> Blob(int lobes, float depth, int steps = 36)
{
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Vertices.push_back({0, 0, 0});
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(steps);
        // The radius swings between 1 - 2 * depth and 1: a depth of 0.25 gives 0.5 to 1.
        const float r = 1 - depth + depth * std::cos(float(lobes) * a);
        mesh->Vertices.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    // A fan around vertex 0. The modulo closes it: with 36 steps the last triangle joins vertex 36
    // back to vertex 1.
    for (int i = 0; i < steps; ++i)
        mesh->Indices.insert(mesh->Indices.end(),
                             {0u, static_cast<uint32_t>(1 + (i + 1) % steps), static_cast<uint32_t>(1 + i)});
    return mesh;
}

} // namespace

const std::vector<FutureBlockerModel>& FutureReservationBlockers()
{
    // Built on the first call and kept until the program ends, so references to a model stay
    // valid.
    static const std::vector<FutureBlockerModel> models = {
        {"BoulderField", Blob(5, 0.25f), {0.55f, 0.53f, 0.50f, 1}},
        {"Wood", Blob(7, 0.15f), {0.24f, 0.40f, 0.22f, 1}},
        {"Pond", Blob(3, 0.10f), {0.35f, 0.55f, 0.70f, 1}},
    };
    return models;
}

const FutureBlockerModel& GetFutureReservationBlocker(int index, const std::vector<FutureBlockerModel>& models)
{
    if (models.empty()) throw std::out_of_range("There is no future reservation blocker model.");
    const int n = static_cast<int>(models.size());
    // Adding n brings a negative remainder back into range: with three models, -1 gives 2 and 7
    // gives 1.
    return models[static_cast<std::size_t>(((index % n) + n) % n)];
}

float GroundBlocker::Radius() const
{
    const Core::Envelope e = plot_.Localized.Geometry().GetEnvelope();
    return static_cast<float>(std::max(e.maxX - e.minX, e.maxY - e.minY) / 2);
}

void GroundBlocker::Awake()
{
    // Init uses the collider without a null check, so it has to be on the object before this
    // component.
    if (!Object().GetComponent<engine::CircleCollider2D>())
        throw Core::InvalidOperationError("A ground blocker needs a circle collider.");
}

void GroundBlocker::Init(engine::SceneObject& parent, float angleDegrees)
{
    Object().SetName(plot_.ReservationId);
    // Without vertices both corners stay at zero, and the fit below falls back to scale 1 and
    // offset 0.
    engine::Vec3 lo{}, hi{};
    if (model_.Mesh && !model_.Mesh->Vertices.empty()) {
        lo = hi = model_.Mesh->Vertices[0];
        for (const engine::Vec3 v : model_.Mesh->Vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), 0};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), 0};
        }
    }
    const Core::Coord c = plot_.Localized.WorldCentroid();
    Object().SetParent(&parent, true);
    const float radius = Radius();
    // Finds the scale and offset that map min..max onto -radius..radius. For -0.6 to 1 and radius
    // 2, half is 0.8, the scale 2.5 and the offset -0.5, so -1.5..2.5 becomes -2..2. A flat side
    // keeps scale 1, which avoids dividing by zero.
    const auto fit = [radius](float min, float max, float& s, float& o) {
        const float half = (max - min) / 2;
        s = half > 0 ? radius / half : 1;
        o = -(s * (min + max) / 2);
    };
    float sx, sy, ox, oy;
    fit(lo.x, hi.x, sx, ox);
    fit(lo.y, hi.y, sy, oy);
    // Turned about the plot's centre: the offset turns with the object.
    const float a = angleDegrees * std::numbers::pi_v<float> / 180;
    const float rx = ox * std::cos(a) - oy * std::sin(a), ry = ox * std::sin(a) + oy * std::cos(a);
    Object().Transform().SetPosition({float(c.x) + rx, float(c.y) + ry, 0});
    Object().Transform().SetLocalScale({ScaleShare * sx, ScaleShare * sy, 1});
    Object().Transform().SetLocalEulerAngles({0, 0, angleDegrees});
    auto* collider = Object().GetComponent<engine::CircleCollider2D>();
    // The local radius times the larger scale gives the plot's full radius, not the 0.8 share that
    // the mesh is scaled to.
    collider->SetRadius(radius / std::max(ScaleShare * sx, ScaleShare * sy));
}

void GroundBlocker::Start()
{
    Object().SetLayer(Layers::Collidables);
}

int GroundBlockingSystem::TemplateIndex(const std::string& reservationId)
{
    try {
        std::smatch match;
        // The greedy ".+" leaves just one digit to the group, so "placeholder12" selects 2. The
        // number can therefore not overflow stoi, and GetFutureReservationBlocker wraps it to the
        // models there are.
        static const std::regex pattern(".+(\\d+)");
        if (!std::regex_search(reservationId, match, pattern))
            throw std::invalid_argument("Input string was not in a correct format.");
        return std::stoi(match[1].str());
    } catch (const std::exception& e) {
        kLog.Error("Failed to parse reservation id to select decor template: {Error}", std::string(e.what()));
        return 0;
    }
}

void GroundBlockingSystem::Start()
{
    if (!atlas_) return;
    for (ReservedGeometry& plot : atlas_->GetReservationsFilteredAsGeometries(ReservationPrefix)) {
        // The id is read before the plot is moved into its blocker below.
        const FutureBlockerModel& model = GetFutureReservationBlocker(TemplateIndex(plot.ReservationId), models_);
        engine::SceneObject& object = Object().AddChild(model.Name);
        object.AddComponent<engine::MeshFilter>().Mesh = model.Mesh;
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        // One material per blocker, so that setting its colour leaves the others alone.
        renderer.SharedMaterial = std::make_shared<engine::Material>();
        renderer.SharedMaterial->Name = "FutureBlocker";
        renderer.SharedMaterial->MainColor = model.Color;
        renderer.SortingOrder = 2;
        object.AddComponent<engine::CircleCollider2D>();
        auto& blocker = object.AddComponent<GroundBlocker>(std::move(plot), model);
        blocker.Init(Object(), random_.NextFloat() * 180);
    }
}

void TraitArea::Start()
{
    // The layer has to be set before Start runs; a mismatch throws instead of leaving the area on
    // another layer unnoticed.
    if (Object().Layer() != Layers::TraitArea)
        throw Core::InvalidOperationError("TraitArea on " + Object().Name() + " doesn't belong to expected layer.");
}

} // namespace QMX::World
