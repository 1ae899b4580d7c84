/*
 * Shows a looping hand gesture after a stretch without touch and fades halos behind sprites in
 * step with it. Update measures the time since input was last held; once the delay has passed,
 * RestartAnimation shows the hand and tweens it from the start point to the end point.
 * SetGestureVisibility raises the events ChildHighlighter subscribes to in InitWithExplainer, so
 * the explainer needs no knowledge of the halos. Anchors stay in world space and become canvas
 * units only when a gesture starts, so moving them affects the next gesture, not the running one.
 */
#include "minigames/collection/SwipeGestureExplainer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "minigames/core/QmxInput.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::Minigames {

SwipeGestureExplainer& SwipeGestureExplainer::Build(engine::SceneObject& canvas, engine::Camera& camera,
                                                    engine::Vec3 start, engine::Vec3 end, float inactivityDelaySec,
                                                    const engine::Input& input, const engine::IFrameClock& clock,
                                                    engine::TweenManager& tweens)
{
    static constexpr const char* HandEmoji = "\xF0\x9F\x91\x86"; // pointing hand
    engine::UiBuilder holder = engine::UiBuilder(canvas).Child("SwipeGestureExplainer");
    holder.Stretch();
    engine::UiBuilder hand = holder.Child("Gesture");
    const std::optional<engine::Sprite> emoji = UI::EmojiSprites::Get(HandEmoji);
    // Anchored to the lower left corner, so a result of CanvasPoint can be used directly as the
    // anchored position. The pivot makes a point near the picture's top, left of its middle,
    // follow the path instead of its centre.
    hand.Anchors({0, 0}, {0, 0})
        .Pivot({0.3f, 0.9f})
        .Size({170, 170})
        .Image(engine::Color::White(), emoji ? *emoji : ChildHighlighter::HaloSprite());
    // As a raycast target the hand would take touches meant for what lies under it.
    hand.Get<engine::Image>()->RaycastTarget = false;
    hand.Object().SetActive(false);
    Parts parts{.MainCamera = &camera,
                .GestureImage = hand.Get<engine::Image>(),
                .DragStartAnchor = start,
                .DragEndAnchor = end,
                .InactivityDelaySec = inactivityDelaySec};
    return holder.Add<SwipeGestureExplainer>(parts, input, clock, tweens);
}

namespace {
constexpr const char* HaloName = "Halo";
constexpr float HaloScale = 1.7f;
constexpr engine::Color HaloTint{1, 0.88f, 0.35f, 0.85f};
} // namespace

void SwipeGestureExplainer::Start()
{
    canvas_ = GetComponentInParent<engine::Canvas>(true);
    if (!canvas_) throw std::logic_error("The swipe gesture needs a canvas above it.");
    // The wait counts from here; left at 0, it could already be over at the first Update.
    lastInputTime_ = clock_.Time();
    // Anchors set before Start are replaced by the defaults from Parts.
    dragStart_ = parts_.DragStartAnchor;
    dragEnd_ = parts_.DragEndAnchor;
}

void SwipeGestureExplainer::SetAnchorsWorldPositions(engine::Vec3 start, engine::Vec3 end)
{
    dragStart_ = start;
    dragEnd_ = end;
}

void SwipeGestureExplainer::SetFinished()
{
    Object().SetActive(false);
}

bool SwipeGestureExplainer::IsGestureShown() const
{
    return parts_.GestureImage && parts_.GestureImage->Object().ActiveSelf();
}

// The hand changes state before the event, so listeners already read the new value from
// IsGestureShown. The event is raised on each call, even when nothing changed.
void SwipeGestureExplainer::SetGestureVisibility(bool visible)
{
    if (parts_.GestureImage) parts_.GestureImage->Object().SetActive(visible);
    if (visible)
        OnWillDisplay.Invoke();
    else
        OnWillHide.Invoke();
}

// Divides screen pixels by the root canvas's scale: at scale 2, pixel (600, 400) becomes (300,
// 200). A missing canvas or a scale of 0 counts as 1, which avoids a division by zero.
engine::Vec2 SwipeGestureExplainer::CanvasPoint(engine::Vec3 world) const
{
    const engine::Vec3 screen = parts_.MainCamera ? parts_.MainCamera->WorldToScreenPoint(world) : world;
    engine::Canvas* root = canvas_ ? canvas_->RootCanvas() : nullptr;
    const float scale = root && root->ScaleFactor() > 0 ? root->ScaleFactor() : 1;
    return {screen.x / scale, screen.y / scale};
}

void SwipeGestureExplainer::RestartAnimation()
{
    // The listeners go first: the minigame moves the anchors, the highlighter starts to glow.
    SetGestureVisibility(true);
    if (!parts_.GestureImage) return;
    engine::RectTransform* hand = parts_.GestureImage->Object().GetComponent<engine::RectTransform>();
    const engine::Vec2 from = CanvasPoint(dragStart_), to = CanvasPoint(dragEnd_);
    hand->SetAnchoredPosition(from);
    // Hiding the hand leaves its endless tween alive, so the old one has to go before the handle
    // is overwritten, or two tweens would move the same hand.
    if (running_.IsActive()) running_.Kill();
    running_ = tweens_.To<engine::Vec2>([hand] { return hand->AnchoredPosition(); },
                                        [hand](engine::Vec2 p) { hand->SetAnchoredPosition(p); }, to, GestureSeconds);
    const engine::Ref<SwipeGestureExplainer> self(this);
    running_.SetEase(engine::Ease::InOutQuad).SetLoops(-1, engine::LoopType::Restart).SetLink([self] {
        return self.IsAlive();
    });
}

void SwipeGestureExplainer::Update()
{
    if (QmxInput::PrimaryHeld(input_)) {
        // Each held frame restarts the wait: with a delay of 3, a finger lifted at second 10
        // brings the hand back just after second 13.
        lastInputTime_ = clock_.Time();
        SetGestureVisibility(false);
    }
    // The check for a shown hand keeps the gesture from starting over on every frame after the
    // delay.
    if (clock_.Time() - lastInputTime_ > parts_.InactivityDelaySec && !IsGestureShown()) RestartAnimation();
}

void SwipeGestureExplainer::OnDestroy()
{
    if (running_.IsActive()) running_.Kill();
}

// --- highlighter

engine::Sprite ChildHighlighter::HaloSprite()
{
    // Built on the first call and shared by every sprite returned afterwards.
    static const std::shared_ptr<engine::Texture> halo = [] {
        constexpr int size = 64;
        std::vector<std::uint8_t> rgba(size * size * 4, 255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Pixel centres are mapped to -1..1, so the disc touches the edges of the square
                // and the corners clamp to 0.
                const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                const float falloff = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Only alpha varies. Squaring softens the rim: halfway out the falloff is 0.5,
                // giving 255 * 0.25, stored as 63.
                rgba[(y * size + x) * 4 + 3] = static_cast<std::uint8_t>(255 * falloff * falloff);
            }
        auto texture = engine::Texture::FromPixels(size, size, std::move(rgba));
        texture->Name = "MinigameHalo";
        return texture;
    }();
    return engine::Sprite::Whole(halo, 64);
}

void ChildHighlighter::InitWithExplainer(SwipeGestureExplainer& explainer)
{
    onDisplay_ = explainer.OnWillDisplay.Subscribe([this] { SetHighlight(true); });
    onHide_ = explainer.OnWillHide.Subscribe([this] { SetHighlight(false); });
}

void ChildHighlighter::Refresh()
{
    halos_.clear();
    for (engine::SpriteRenderer* sprite : Object().GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        // A halo is itself a sprite renderer below this object; without this check each refresh
        // would add halos to halos.
        if (sprite->Object().Name() == HaloName) continue;
        engine::SceneObject* halo = sprite->Object().FindChild(HaloName);
        // A halo from an earlier refresh is reused, so repeated refreshes don't stack several
        // behind one sprite.
        if (!halo) {
            halo = &sprite->Object().AddChild(HaloName);
            halo->SetLayer(sprite->Object().Layer());
            halo->Transform().SetLocalScale({HaloScale, HaloScale, 1});
            auto& glow = halo->AddComponent<engine::SpriteRenderer>();
            glow.SetSprite(HaloSprite());
            glow.SortingOrder = sprite->SortingOrder - 1;
        }
        halos_.emplace_back(halo->GetComponent<engine::SpriteRenderer>());
    }
    // New halos take on the current glow and visibility, so they match the old ones even in the
    // middle of a fade.
    ApplyGlow(glow_);
    SetHalosShown(highlighted_);
}

// The average of the three channels scales the tint's alpha: VisibleColor gives 0.85, HiddenColor
// 0, and a grey of 0.5 gives 0.425. Halos destroyed since the last refresh are skipped through
// their Ref.
void ChildHighlighter::ApplyGlow(engine::Color glow)
{
    glow_ = glow;
    // The glow colour's brightness is how strongly the halos show.
    const float strength = std::clamp((glow.r + glow.g + glow.b) / 3, 0.0f, 1.0f);
    for (const auto& halo : halos_)
        if (engine::SpriteRenderer* r = halo.Get())
            r->SetColor({HaloTint.r, HaloTint.g, HaloTint.b, HaloTint.a * strength});
}

void ChildHighlighter::SetHalosShown(bool shown)
{
    for (const auto& halo : halos_)
        if (engine::SpriteRenderer* r = halo.Get()) r->SetEnabled(shown);
}

void ChildHighlighter::SetHighlight(bool visible)
{
    if (visible && IsDirty) {
        Refresh();
        IsDirty = false;
    }
    // Only one fade may write glow_ at a time. The next one begins at the present glow, so a
    // reversal halfway doesn't jump.
    if (running_.IsActive()) running_.Kill();
    const engine::Ref<ChildHighlighter> self(this);
    const auto tween = [this, self](engine::Color to) {
        return tweens_
            .To<engine::Color>([this] { return glow_; }, [this](engine::Color c) { ApplyGlow(c); }, to, FadeSeconds)
            .SetLink([self] { return self.IsAlive(); });
    };
    if (visible) {
        highlighted_ = true;
        SetHalosShown(true);
        running_ = tween(VisibleColor);
    } else {
        running_ = tween(HiddenColor);
        // The renderers stay enabled until the fade has ended, since disabling them at once would
        // cut it off; IsHighlighted stays true until then too.
        running_.OnComplete([this, self] {
            if (!self) return;
            highlighted_ = false;
            SetHalosShown(false);
        });
    }
}

void ChildHighlighter::OnDestroy()
{
    // The tween and both subscriptions hold a raw this, so they are released with the component.
    if (running_.IsActive()) running_.Kill();
    onDisplay_ = {};
    onHide_ = {};
}

} // namespace QMX::Minigames
