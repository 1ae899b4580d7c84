/*
 * Builds a targetable's entrance banner with its tap collider and keeps both in step with the
 * targetable's events. Initialize finds the targetable, creates the objects and subscribes; from
 * then on, entrance changes move the banner and selectability changes show or hide the highlight.
 * OnDestroy undoes all of it. TargetableOf works the other way, from a collider that was hit back
 * to its targetable.
 */
#include "mapobjects/buildings/TargetableVisualizer.hpp"

#include "core/shared/Errors.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"

namespace QMX::MapObjects {

void TargetableVisualizer::Initialize()
{
    targetable_ = Object().GetComponent<Targetable>();
    // Thrown before anything is created, so a failed call leaves no banner or subscription behind.
    if (!targetable_)
        throw Core::InvalidOperationError("A targetable visualizer needs a targetable on " + Object().Name() + ".");
    const std::string name = targetable_->ToString();
    engine::SceneObject& banner = Object().AddChild("Entrance to " + name);
    banner.Transform().SetLocalPosition({0, 0, 0});
    banner_ = &banner;
    if (services_.DressBanner) services_.DressBanner(banner, *targetable_);
    engine::SceneObject& tap = banner.AddChild("Entrance2D to " + name);
    tap.SetLayer(EntranceLayer);
    tap.SetTag(EntranceTag);
    // Shaped before it joins the physics world, so it is inserted once. A trigger: taps find it, while the
    // placement probe and the construction shadow, which skip triggers, are not blocked by an entrance (a
    // city's would otherwise keep the headquarters off its road).
    tap.SetActive(false);
    auto& circle = tap.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(EntranceTapRadius);
    circle.SetTrigger(true);
    tap.SetActive(true);
    onEntrance_ = targetable_->OnEntrancePositionChanged().Subscribe([this](Targetable&) { MoveBanner(); });
    onSelectable_ = targetable_->OnCanBeSelectedChanged().Subscribe(
        [this](Targetable&, const Core::ValueChangedArgs<bool>& change) {
            if (change.CurrentValue)
                ShowTargetHighlight();
            else
                HideTargetHighlight();
        });
    // The subscription reports only later changes, so the banner is put at the current entrance
    // once by hand.
    MoveBanner();
}

void TargetableVisualizer::MoveBanner()
{
    // The tap target is the banner's child and moves along with it.
    if (engine::SceneObject* banner = banner_.Get()) banner->Transform().SetPosition(targetable_->EntrancePosition());
}

engine::SceneObject* TargetableVisualizer::EntranceTapTarget() const
{
    engine::SceneObject* banner = banner_.Get();
    if (!banner) return nullptr;
    // Found by tag, since dressing the banner may have given it other children.
    for (engine::SceneObject& child : banner->Children())
        if (child.Tag() == EntranceTag) return &child;
    return nullptr;
}

void TargetableVisualizer::ShowTargetHighlight()
{
    // Removing the old highlight first keeps repeated calls from stacking several. Without a decor
    // system the call ends there, with no highlight shown.
    HideTargetHighlight();
    if (services_.Decor) highlight_ = &services_.Decor->SpawnTargetHighlight(Object(), highlightScale_);
}

void TargetableVisualizer::HideTargetHighlight()
{
    if (engine::SceneObject* highlight = highlight_.Get()) highlight->Destroy();
    highlight_ = nullptr;
}

void TargetableVisualizer::OnDestroy()
{
    // Subscriptions go first, so no event can reach the handlers while the banner and highlight
    // are being torn down.
    onEntrance_ = {};
    onSelectable_ = {};
    if (engine::SceneObject* banner = banner_.Get()) banner->Destroy();
    banner_ = nullptr;
    HideTargetHighlight();
}

Targetable* TargetableVisualizer::TargetableOf(const engine::Collider2D& hit)
{
    // Starts at the collider's own object, so with nested targetables the innermost wins. A hit on
    // the tap target climbs through the banner to the object that owns the entrance.
    for (engine::SceneObject* o = &hit.Object(); o; o = o->Parent())
        if (auto* targetable = o->GetComponent<Targetable>()) return targetable;
    return nullptr;
}

} // namespace QMX::MapObjects
