/*
 * Picks a level of detail from the camera's zoom and passes it on to the parts of a plate.
 * MapViewLOD evaluates the zoom every frame, and only a change of state raises OnLodStateChanged
 * and rescales the plate. The font, layout and hide components find a MapViewLOD among their
 * parents in Awake, take over its current state without animation, then subscribe and animate
 * later changes. Each component kills its running tween before it starts the next, and drops its
 * subscription and tween in OnDestroy.
 */
#include "world/mapviews/MapViewLOD.hpp"

#include "core/shared/SharedSignals.hpp"
#include "core/util/Ensure.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace QMX::World {
namespace {

float ScaleOf(LodState state)
{
    switch (state) {
    case LodState::Low:
        return MapViewLOD::LowDetailScale;
    case LodState::Medium:
        return MapViewLOD::MediumDetailScale;
    default:
        return MapViewLOD::HighDetailScale;
    }
}

} // namespace

MapViewLOD::~MapViewLOD() = default;

float MapViewLOD::MinZoomThreshold() const
{
    return viewThresholds == Core::MapViewState::Local ? 1.7f : 0.2f;
}

float MapViewLOD::MaxZoomThreshold() const
{
    return viewThresholds == Core::MapViewState::Local ? 2.5f : 0.3f;
}

LodState MapViewLOD::StateForZoom(double zoom) const
{
    // In the thresholds' own precision, so that a zoom of exactly 0.3 reaches the 0.3 threshold.
    const float z = static_cast<float>(zoom);
    // Both thresholds belong to the outer states: in the Local view 1.7 is Low, 2.0 is Medium and
    // 2.5 is High.
    if (z <= MinZoomThreshold()) return LodState::Low;
    if (z >= MaxZoomThreshold()) return LodState::High;
    return LodState::Medium;
}

void MapViewLOD::Start()
{
    // The bus may be null; then the state follows the zoom through LateUpdate alone. A view change
    // snaps, because the LateUpdate after it finds the state already reached and starts no tween.
    if (bus_)
        onMapViewChanged_ =
            bus_->Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) { Evaluate(false); });
    started_ = true;
    Evaluate(false);
}

void MapViewLOD::OnEnable()
{
    // The zoom may have moved while this was disabled, so the plate snaps to its state here before
    // LateUpdate can animate the difference. An enable ahead of Start is left to Start.
    if (started_) Evaluate(false);
}

void MapViewLOD::LateUpdate()
{
    Evaluate(true);
}

void MapViewLOD::OnDestroy()
{
    onMapViewChanged_ = {};
    scaleTween_.Kill();
}

void MapViewLOD::Evaluate(bool animate)
{
    GoToState(StateForZoom(camera_.CurrentZoomFactor()), animate);
}

void MapViewLOD::GoToState(LodState toState, bool animate)
{
    // The first evaluation always passes, as StateForZoom never returns Uninitialized. A state set
    // by another caller lasts only until LateUpdate finds that the zoom asks for a different one.
    if (toState == currentState_) return;
    // Stored before the event, so that listeners reading CurrentState see the new state and a
    // nested call with the same state ends at once.
    currentState_ = toState;
    OnLodStateChanged.Invoke(toState);
    ChangeLod(ScaleOf(toState), animate);
}

void MapViewLOD::ChangeLod(float toScale, bool animate)
{
    // A tween left running would keep writing over the scale set below.
    scaleTween_.Kill();
    if (!animate) {
        Object().Transform().SetLocalScale({toScale, toScale, toScale});
        return;
    }
    // LodChangeSpeed is a rate, not a duration, because of SetSpeedBased below: a bigger change of
    // scale takes longer.
    scaleTween_ = engine::TransformTweens(tweens_).Scale(Object().Transform(), toScale, LodChangeSpeed);
    scaleTween_.SetSpeedBased().SetEase(engine::Ease::InOutSine).SetId("MapViewLOD.Scale");
}

// Font size

MapViewLODFontSize::~MapViewLODFontSize() = default;

void MapViewLODFontSize::Awake()
{
    mapViewLod_ = GetComponentInParent<MapViewLOD>(true);
    label_ = GetComponent<engine::Text>();
    Core::Ensure::That(mapViewLod_.IsAlive(),
                       "MapViewLODFontSize: " + Object().Name() + " could not find MapViewLOD component in parent.");
    Core::Ensure::That(label_.IsAlive(),
                       "MapViewLODFontSize: " + Object().Name() + " has no Text component to control.");
    // Has to be captured before the first Apply, or the fallback would be a size that is already
    // overridden.
    originalSettings_ = {LodState::High, label_->FontSize()};
    Apply(mapViewLod_->CurrentState(), false);
    onChanged_ = mapViewLod_->OnLodStateChanged.Subscribe([this](LodState s) { Apply(s, true); });
}

void MapViewLODFontSize::Apply(LodState state, bool animate)
{
    // The first entry for the state wins, and a state without an entry gets the captured size:
    // with only Low set to 20 and a label of 35, Medium and High use 35.
    LodFontElementSettings wanted = originalSettings_;
    for (const auto& e : elementSettings)
        if (e.State == state) {
            wanted = e;
            break;
        }
    // Killed before the label is checked, so the tween also stops when the label is gone.
    tween_.Kill();
    engine::Text* label = label_.Get();
    if (!label) return;
    if (!animate) {
        label->SetFontSize(wanted.FontSize);
        return;
    }
    tween_ = engine::UiTweens(tweens_).FontSize(*label, wanted.FontSize, 0.2f);
    tween_.SetId("MapViewLODFontSize");
}

void MapViewLODFontSize::OnDestroy()
{
    onChanged_ = {};
    tween_.Kill();
}

// Layout size

MapViewLODLayoutElement::~MapViewLODLayoutElement() = default;

void MapViewLODLayoutElement::Awake()
{
    mapViewLod_ = GetComponentInParent<MapViewLOD>(true);
    layoutElement_ = GetComponent<engine::LayoutElement>();
    Core::Ensure::That(mapViewLod_.IsAlive(), "MapViewLODLayoutElement: " + Object().Name() +
                                                  " could not find MapViewLOD component in parent.");
    Core::Ensure::That(layoutElement_.IsAlive(),
                       "MapViewLODLayoutElement: " + Object().Name() + " has no LayoutElement component to control.");
    // Taken before the first Apply changes the element, as it serves every state that has no
    // entry.
    originalSettings_ = {LodState::High, layoutElement_->PreferredWidth(), layoutElement_->PreferredHeight()};
    Apply(mapViewLod_->CurrentState(), false);
    onChanged_ = mapViewLod_->OnLodStateChanged.Subscribe([this](LodState s) { Apply(s, true); });
}

void MapViewLODLayoutElement::Apply(LodState state, bool animate)
{
    LodLayoutElementSettings wanted = originalSettings_;
    for (const auto& e : elementSettings)
        if (e.State == state) {
            wanted = e;
            break;
        }
    tween_.Kill();
    engine::LayoutElement* element = layoutElement_.Get();
    if (!element) return;
    if (!animate) {
        element->SetPreferredWidth(wanted.PreferredWidth);
        element->SetPreferredHeight(wanted.PreferredHeight);
        return;
    }
    // Width and height share one tween, so killing it stops both together.
    tween_ = engine::UiTweens(tweens_).PreferredSize(*element, {wanted.PreferredWidth, wanted.PreferredHeight}, 0.2f);
    tween_.SetId("MapViewLODLayoutElement.PreferredSize");
}

void MapViewLODLayoutElement::OnDestroy()
{
    onChanged_ = {};
    tween_.Kill();
}

// Hide

MapViewLODHide::~MapViewLODHide() = default;

void MapViewLODHide::Awake()
{
    viewLod_ = GetComponentInParent<MapViewLOD>(true);
    canvasGroup_ = GetComponent<engine::CanvasGroup>();
    Core::Ensure::That(viewLod_.IsAlive(),
                       "MapViewLODHide on object: " + Object().Name() + " could not find a parent MapViewLOD.");
    Core::Ensure::That(canvasGroup_.IsAlive(),
                       "MapViewLODHide on object: " + Object().Name() + " has no CanvasGroup component to control.");
    engine::CanvasGroup& group = *canvasGroup_;
    // Nothing in this class turns input back on, so the group stays without it even while visible.
    group.Interactable = false;
    group.BlocksRaycasts = false;
    // Relies on the numeric order of LodState: with Low, the group shows at Medium and High; with
    // Medium, only at High. Uninitialized counts as below Low and hides it.
    group.SetAlpha(hideStateAndBelow < viewLod_->CurrentState() ? 1.0f : 0.0f);
    onChanged_ = viewLod_->OnLodStateChanged.Subscribe([this](LodState s) {
        tween_.Kill();
        if (engine::CanvasGroup* g = canvasGroup_.Get()) {
            tween_ = engine::UiTweens(tweens_).Fade(*g, hideStateAndBelow < s ? 1.0f : 0.0f, 0.2f);
            tween_.SetId("MapViewLODHide.FadeChange");
        }
    });
}

void MapViewLODHide::OnDestroy()
{
    // Unsubscribed first, so that no state change can start a new tween after the kill.
    onChanged_ = {};
    tween_.Kill();
}

} // namespace QMX::World
