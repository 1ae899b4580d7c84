#include "hud/planning/PlanningDecor.hpp"

#include "engine/scene/SceneObject.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"

namespace QMX::Hud {
namespace {
void Drop(engine::Ref<engine::SceneObject>& piece)
{
    if (engine::SceneObject* object = piece.Get()) object->Destroy();
    piece = {};
}
} // namespace

void PlanningDecor::DrawParabola(engine::Vec3 start, engine::Vec3 end, const ParabolaLook& look)
{
    Drop(parabola_);
    height_ = Hud::ParabolaHeight(engine::Vec3::Distance(start, end), look.Height, ParabolaLook::MaxHeightAtDistance);
    if (!decor_) return;
    parabola_ = engine::Ref<engine::SceneObject>(
        &decor_->SpawnParabolicTargetIndicator(start, end, height_, look.Thickness, look.Color));
}

void PlanningDecor::DrawRoadLine(engine::Vec3 start, engine::Vec3 end)
{
    Drop(roadLine_);
    if (decor_) roadLine_ = engine::Ref<engine::SceneObject>(&decor_->SpawnRoadLineConnection(start, end));
}

void PlanningDecor::Clear()
{
    Drop(parabola_);
    Drop(roadLine_);
}

} // namespace QMX::Hud
