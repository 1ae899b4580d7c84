/*
 * Places four fence props around a plot and runs its two particle effects, skipping a part that is
 * absent. The finish effect takes two steps: PrepareFinishBuildingEffect sizes it, then
 * PlayFinishBuildingEffect, which takes no size, detaches it from the site and plays it. From then
 * on RemoveWhenParticlesSettle, added to the effect's object, decides when that object goes.
 */
#include "mapobjects/buildings/ConstructionSiteVisualizer.hpp"

#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {

ConstructionSiteVisualizer::ConstructionSiteVisualizer(Parts parts)
    : leftBack_(parts.LeftBackFence), rightBack_(parts.RightBackFence), leftFront_(parts.LeftFrontFence),
      rightFront_(parts.RightFrontFence), begin_(parts.BeginBuildingEffect), finish_(parts.FinishBuildingEffect)
{}

void ConstructionSiteVisualizer::RepositionFences(engine::Vec3 s)
{
    auto place = [](engine::Ref<engine::SceneObject>& fence, float x, float y) {
        if (engine::SceneObject* post = fence.Get()) post->Transform().SetLocalPosition({x, y, 0});
    };
    // Back is +y and front is -y: a footprint of 4 by 2 puts this post at (-2, 1).
    place(leftBack_, -s.x / 2, s.y / 2);
    place(rightBack_, s.x / 2, s.y / 2);
    place(leftFront_, -s.x / 2, -s.y / 2);
    place(rightFront_, s.x / 2, -s.y / 2);
}

void ConstructionSiteVisualizer::PlayBeginBuildingEffect(engine::Vec3 s)
{
    engine::ParticleSystem* effect = begin_.Get();
    if (!effect) return;
    effect->Shape.Size = s;
    effect->Play();
}

void ConstructionSiteVisualizer::PrepareFinishBuildingEffect(engine::Vec3 s)
{
    engine::ParticleSystem* effect = finish_.Get();
    if (!effect) return;
    // The effect keeps its own depth, so repeated calls give the same shape. A depth of 4 is
    // centred at 2 and spans 0 to 4.
    const float z = effect->Shape.Size.z;
    effect->Shape.Size = {s.x, s.y, z};
    effect->Shape.Centre = {0, 0, z / 2};
}

void ConstructionSiteVisualizer::PlayFinishBuildingEffect()
{
    engine::ParticleSystem* effect = finish_.Get();
    if (!effect) return;
    engine::SceneObject& object = effect->Object();
    object.SetParent(nullptr, true);
    object.SetActive(true);
    object.AddComponent<RemoveWhenParticlesSettle>();
    effect->Play();
}

void RemoveWhenParticlesSettle::Update()
{
    // Keeps an object already being destroyed from being destroyed again.
    if (Object().IsDestroying()) return;
    for (const engine::ParticleSystem* p : Object().GetComponentsInChildren<engine::ParticleSystem>(true))
        if (p->IsAlive()) return;
    Object().Destroy();
}

} // namespace QMX::MapObjects
