/*
 * Places a hidden label at the canvas point that matches a world position, then tweens it upwards
 * and destroys it. Initialize has to run before ShowAndGo, which needs the camera and start point
 * stored there. The tween handle is kept so that destroying the object early also stops the tween.
 */
#include "minigames/core/MinigameResourceCollectionFloater.hpp"

#include "engine/render/Camera.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace QMX::Minigames {

// The shift is added to the canvas's present order, so a second call would add to the first.
void MinigameResourceCollectionFloater::Initialize(engine::Camera* camera, engine::Vec3 worldPosition,
                                                   std::optional<engine::Sprite> icon, const std::string& text,
                                                   int sortOrderShift)
{
    camera_ = camera;
    startWorldPosition_ = worldPosition;
    Object().SetActive(false);
    if (parts_.FloaterCanvas)
        parts_.FloaterCanvas->SetSortingOrder(parts_.FloaterCanvas->SortingOrder() + sortOrderShift);
    if (parts_.ProductAmountLabel) parts_.ProductAmountLabel->SetText(text);
    if (parts_.ProductIcon) parts_.ProductIcon->SetSprite(icon ? std::move(icon) : parts_.DefaultSprite);
}

engine::Vec2 MinigameResourceCollectionFloater::CanvasPoint(engine::Vec3 screen) const
{
    // Screen pixels become canvas units: at a scale factor of 2, pixel 960 is unit 480. With no
    // root canvas or a zero factor, pixels are used as they are.
    const float scale =
        parts_.RootCanvas && parts_.RootCanvas->ScaleFactor() > 0 ? parts_.RootCanvas->ScaleFactor() : 1;
    return {screen.x / scale, screen.y / scale};
}

void MinigameResourceCollectionFloater::ShowAndGo(std::function<void()> done, float delaySec)
{
    // Nothing can be animated, but `done` is still called so that a caller waiting for it goes on.
    if (!parts_.FloatingTransform || !camera_) {
        Object().Destroy();
        if (done) done();
        return;
    }
    const engine::Vec3 screen = camera_->WorldToScreenPoint(startWorldPosition_);
    const engine::Vec3 viewport = camera_->WorldToViewportPoint(startWorldPosition_);
    const float jitter = jitter_ ? jitter_() : 0.0f;
    parts_.FloatingTransform->SetAnchoredPosition(CanvasPoint(screen));
    // The aspect turns the rise into a share of the width: at 1920x1080 it is 1.78 * 0.065 = 0.116
    // of the height, about 125 pixels, which is 0.065 * 1920.
    const engine::Vec3 target = camera_->ViewportToScreenPoint(
        {viewport.x + jitter, viewport.y + camera_->Aspect() * RiseViewport, viewport.z});
    engine::RectTransform* moved = parts_.FloatingTransform;
    const engine::Ref<MinigameResourceCollectionFloater> self(this);
    running_ = tweens_
                   .To<engine::Vec2>([moved] { return moved->AnchoredPosition(); },
                                     [moved](engine::Vec2 p) { moved->SetAnchoredPosition(p); }, CanvasPoint(target),
                                     RiseSeconds)
                   .SetEase(engine::Ease::OutCubic);
    running_.SetDelay(delaySec)
        .SetId(TweenId)
        .SetTarget(this)
        .SetLink([self] { return self.IsAlive(); })
        .OnStart([self] {
            if (self) self->Object().SetActive(true);
        })
        .OnComplete([self, done = std::move(done)] {
            // `done` is called even if the floater is already gone, hence the weak reference.
            if (self) self->Object().Destroy();
            if (done) done();
        });
}

void MinigameResourceCollectionFloater::OnDestroy()
{
    if (running_.IsActive()) running_.Kill();
}

} // namespace QMX::Minigames
