#pragma once
/// Level of detail of map plates: shrinks, hides and restyles them as the camera zooms out.

#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class CanvasGroup;
class LayoutElement;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::World {

class IMapCameraController;

enum class LodState : int
{
    Uninitialized = 0,
    Low = 1,
    Medium = 2,
    High = 3,
};

class MapViewLOD final : public engine::Component
{
public:
    static constexpr float LowDetailScale = 0.45f;
    static constexpr float MediumDetailScale = 0.65f;
    static constexpr float HighDetailScale = 1.0f;
    static constexpr float LodChangeSpeed = 2.5f;

    MapViewLOD(const IMapCameraController& camera, engine::SignalBus* bus, engine::TweenManager& tweens)
        : camera_(camera), bus_(bus), tweens_(tweens)
    {}
    ~MapViewLOD() override;

    /// Which view's zoom thresholds apply.
    Core::MapViewState viewThresholds = Core::MapViewState::Local;

    LodState CurrentState() const { return currentState_; }
    engine::Event<LodState> OnLodStateChanged;
    void GoToState(LodState toState, bool animate);
    float MinZoomThreshold() const;
    float MaxZoomThreshold() const;
    /// The state for a zoom factor under these thresholds.
    LodState StateForZoom(double zoom) const;

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Evaluate(bool animate);
    void ChangeLod(float toScale, bool animate);

    const IMapCameraController& camera_;
    engine::SignalBus* bus_;
    engine::TweenManager& tweens_;
    LodState currentState_ = LodState::Uninitialized;
    engine::TweenHandle scaleTween_;
    engine::Subscription onMapViewChanged_;
    bool started_ = false;
};

/// Follows the nearest level of detail above it: font size per state.
class MapViewLODFontSize final : public engine::Component
{
public:
    struct LodFontElementSettings
    {
        LodState State = LodState::High;
        float FontSize = 35;
    };

    explicit MapViewLODFontSize(engine::TweenManager& tweens) : tweens_(tweens) {}
    ~MapViewLODFontSize() override;
    std::vector<LodFontElementSettings> elementSettings;
    const LodFontElementSettings& OriginalSettings() const { return originalSettings_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(LodState state, bool animate);

    engine::TweenManager& tweens_;
    engine::Ref<engine::Text> label_;
    engine::Ref<MapViewLOD> mapViewLod_;
    LodFontElementSettings originalSettings_;
    engine::TweenHandle tween_;
    engine::Subscription onChanged_;
};

/// Follows the nearest level of detail above it: preferred layout size per state.
class MapViewLODLayoutElement final : public engine::Component
{
public:
    struct LodLayoutElementSettings
    {
        LodState State = LodState::High;
        float PreferredWidth = 100;
        float PreferredHeight = 100;
    };

    explicit MapViewLODLayoutElement(engine::TweenManager& tweens) : tweens_(tweens) {}
    ~MapViewLODLayoutElement() override;
    std::vector<LodLayoutElementSettings> elementSettings;
    const LodLayoutElementSettings& OriginalSettings() const { return originalSettings_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(LodState state, bool animate);

    engine::TweenManager& tweens_;
    engine::Ref<engine::LayoutElement> layoutElement_;
    engine::Ref<MapViewLOD> mapViewLod_;
    LodLayoutElementSettings originalSettings_;
    engine::TweenHandle tween_;
    engine::Subscription onChanged_;
};

/// Follows the nearest level of detail above it: shown only above a state.
class MapViewLODHide final : public engine::Component
{
public:
    explicit MapViewLODHide(engine::TweenManager& tweens) : tweens_(tweens) {}
    ~MapViewLODHide() override;
    LodState hideStateAndBelow = LodState::Low;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::TweenManager& tweens_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<MapViewLOD> viewLod_;
    engine::TweenHandle tween_;
    engine::Subscription onChanged_;
};

/// Marks an object the construction mode can place; nothing more.
class PlaceableObject final : public engine::Component
{};

} // namespace QMX::World
