/*
 * Moves its object along a timed path and destroys it at the end, or stops the tween if the object
 * goes first.
 */
#include "mapobjects/buildings/FuelStationTapBoostProjectile.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"

namespace QMX::MapObjects {

void FuelStationTapBoostProjectile::Initialize(engine::Vec3 shooterPosition, engine::Vec3 targetPosition,
                                               float flyDuration)
{
    const engine::Vec3 up{0, 0, -1}; // the map's up
    Object().Transform().SetPosition(shooterPosition);
    // Up is negative z, so from height 0 the path climbs to -7 and -10 before heading for the
    // target. The InCirc easing below starts it slowly and speeds it up.
    std::vector<engine::Vec3> path{shooterPosition, shooterPosition + up * FirstRise,
                                   shooterPosition + up * SecondRise, targetPosition};
    engine::TransformTweens transforms(tweens_);
    engine::TweenHandle fly = transforms.Path(Object().Transform(), std::move(path), flyDuration,
                                              engine::PathType::Linear, PathResolution);
    fly.SetEase(engine::Ease::InCirc);
    flyTween_ = tweens_.NewSequence();
    engine::SceneObject* object = &Object();
    flyTween_.Append(fly).AppendCallback([object] { object->Destroy(); });
}

void FuelStationTapBoostProjectile::OnDestroy()
{
    // The sequence's callback holds a plain pointer to this object, so it must not outlive it.
    if (flyTween_.IsActive()) flyTween_.Kill();
}

} // namespace QMX::MapObjects
