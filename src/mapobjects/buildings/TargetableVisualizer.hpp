#pragma once
/// Draws a targetable's entrance: a banner at the entrance with a round tap target on the buildings layer,
/// tagged "BuildingEntrance", and the target highlight while the targetable may be chosen as a mission's other
/// end. The map's taps find their targetable from any collider under it through `TargetableOf`.

#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Collider2D;
}

namespace QMX::MapObjects {

class MapObjectDecorSystem;
class Targetable;

struct TargetableVisualizerServices
{
    MapObjectDecorSystem* Decor = nullptr;
    /// Dresses the entrance banner (the HUD's mission indicator for the targetable's owner); plain without it.
    std::function<void(engine::SceneObject& banner, Targetable& targetable)> DressBanner;
};

class TargetableVisualizer final : public engine::Component
{
public:
    /// The buildings layer, where the map's taps look for targets.
    static constexpr int EntranceLayer = 18;
    static constexpr const char* EntranceTag = "BuildingEntrance";
    /// Wide enough for a finger on the map at the regional zoom.
    static constexpr float EntranceTapRadius = 1.5f;

    /// `highlightScale` sizes the target highlight by the owner's kind (`HighlightScaleOf`, a city's own).
    TargetableVisualizer(TargetableVisualizerServices services, float highlightScale)
        : services_(std::move(services)), highlightScale_(highlightScale)
    {}

    /// Throws InvalidOperationError without a targetable on the same object.
    void Initialize();
    void ShowTargetHighlight();
    void HideTargetHighlight();

    Targetable* Watched() const { return targetable_; }
    engine::SceneObject* EntranceBanner() const { return banner_.Get(); }
    /// The tap target under the banner.
    engine::SceneObject* EntranceTapTarget() const;
    engine::SceneObject* TargetHighlight() const { return highlight_.Get(); }
    float HighlightScale() const { return highlightScale_; }

    /// The targetable a map hit belongs to: the nearest object from the collider's upwards that carries one
    /// (an entrance's tap target and the building's own body alike); none for anything else.
    static Targetable* TargetableOf(const engine::Collider2D& hit);
    /// A building's highlight scale: processors 1.5, extractors 1.25, any other kind 1. Cities use their radius
    /// × 0.25.
    static constexpr float ProcessorHighlightScale = 1.5f;
    static constexpr float ExtractorHighlightScale = 1.25f;
    static constexpr float CityHighlightShare = 0.25f;

protected:
    void OnDestroy() override;

private:
    void MoveBanner();

    TargetableVisualizerServices services_;
    float highlightScale_;
    Targetable* targetable_ = nullptr;
    engine::Ref<engine::SceneObject> banner_, highlight_;
    engine::Subscription onEntrance_, onSelectable_;
};

} // namespace QMX::MapObjects
