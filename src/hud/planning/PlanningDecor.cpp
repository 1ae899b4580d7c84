/*
 * Keeps at most one parabola and one road line, destroying the former mark before each new draw
 * and both on Clear.
 */
#include "hud/planning/PlanningDecor.hpp"

#include "engine/scene/SceneObject.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"

namespace QMX::Hud {
namespace {
void Drop(engine::Ref<engine::SceneObject>& piece)
{
    if (engine::SceneObject* object = piece.Get()) object->Destroy();
    // The emptied reference makes a second Drop do nothing.
    piece = {};
}
} // namespace

MapObjects::MapObjectDecorSystem* PlanningDecor::System() const
{
    // A bound system wins over the slot. The slot is asked anew at each draw, so a system that
    // appears there later is found.
    return decor_ ? decor_ : slot_ ? slot_->Value() : nullptr;
}

void PlanningDecor::DrawParabola(engine::Vec3 start, engine::Vec3 end, const ParabolaLook& look)
{
    Drop(parabola_);
    // Set before the system is looked up, so ParabolaHeight() is current even when nothing can be
    // spawned.
    height_ = Hud::ParabolaHeight(engine::Vec3::Distance(start, end), look.Height, ParabolaLook::MaxHeightAtDistance);
    MapObjects::MapObjectDecorSystem* decor = System();
    if (!decor) return;
    parabola_ = engine::Ref<engine::SceneObject>(
        &decor->SpawnParabolicTargetIndicator(start, end, height_, look.Thickness, look.Color));
}

void PlanningDecor::DrawRoadLine(engine::Vec3 start, engine::Vec3 end)
{
    Drop(roadLine_);
    if (MapObjects::MapObjectDecorSystem* decor = System())
        roadLine_ = engine::Ref<engine::SceneObject>(&decor->SpawnRoadLineConnection(start, end));
}

void PlanningDecor::Clear()
{
    Drop(parabola_);
    Drop(roadLine_);
}

} // namespace QMX::Hud
