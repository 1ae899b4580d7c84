/*
 * Renders a content canvas through its own camera into a texture and shows that texture on a
 * display canvas. ProxyCanvas owns the texture, resizes it with the screen and fades the display
 * in and out. For touches, the sender on the display canvas maps the pointer through the surface
 * into camera coordinates and passes a copy to the receiver on the content canvas, whose ordinary
 * raycasts yield nothing. SeenAt runs the same mapping backwards, and SeenRect uses it to find
 * where content appears on the screen. The sender's Initialize must run first, because it links
 * the two raycasters in both directions.
 */
#include "ui/widgets/ProxyCanvas.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTweens.hpp"

namespace QMX::UI {

namespace {
const engine::Logger& Log()
{
    static const engine::Logger log{"ProxyCanvas"};
    return log;
}
int RoundUpTo4(int v)
{
    // 1366 leaves 2 over, so it becomes 1366 + 4 - 2 = 1368; 768 stays as it is.
    return v % 4 == 0 ? v : v + 4 - v % 4;
}
} // namespace

ProxyResolution ProxyCanvas::Resolution(int screenWidth, int screenHeight, Core::QmxVideoQuality quality)
{
    const int q = static_cast<int>(quality);
    // The quality is only checked here; it does not affect the returned size.
    if (q < 0 || q > 4) throw std::out_of_range("quality");
    // Every quality draws at the screen's size; the sides are rounded up to multiples of 4.
    return {RoundUpTo4(screenWidth), RoundUpTo4(screenHeight)};
}

void ProxyCanvas::SetLayerRecursively(engine::SceneObject& object, int layer)
{
    // Reaches the children present at the time of the call; objects added later keep their own
    // layer.
    object.SetLayer(layer);
    for (engine::SceneObject& child : object.Children())
        SetLayerRecursively(child, layer);
}

void ProxyCanvas::Inject(engine::Container& container)
{
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

void ProxyCanvas::Initialize(Parts parts, std::function<engine::Vec2()> screenSize,
                             std::function<Core::QmxVideoQuality()> quality)
{
    parts_ = parts;
    screenSize_ = std::move(screenSize);
    // Without a quality source High is assumed, so later calls need no check. The screen size has
    // no such default and must be callable, as it is read just below.
    quality_ = quality ? std::move(quality) : [] { return Core::QmxVideoQuality::High; };
    Object().SetActive(false);
    if (parts_.RenderCamera) parts_.RenderCamera->SetEnabled(true);
    const engine::Vec2 screen = screenSize_();
    TakeTarget(Resolution(static_cast<int>(screen.x), static_cast<int>(screen.y), quality_()));
    if (parts_.DisplaySurface) parts_.DisplaySurface->SetColor(engine::Color::White());
    if (parts_.DisplayCanvas) parts_.DisplayCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    if (parts_.ContentCanvas) {
        parts_.ContentCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        parts_.ContentCanvas->SetWorldCamera(parts_.RenderCamera);
        SetLayerRecursively(parts_.ContentCanvas->Object(), ContentLayer);
    }
}

void ProxyCanvas::TakeTarget(ProxyResolution resolution)
{
    if (!renderTexture_ || renderTexture_->Width() != resolution.Width ||
        renderTexture_->Height() != resolution.Height) {
        renderTexture_.reset(); // the old target's memory goes with it
        Log().Debug("Creating new RT texture for vehicle selector with resolution {width}x{height}", resolution.Width,
                    resolution.Height);
        renderTexture_ = std::make_shared<engine::RenderTexture>(resolution.Width, resolution.Height);
    }
    // Camera and surface are set on every call, also when the texture is reused, so both always
    // refer to the same target.
    if (parts_.RenderCamera) parts_.RenderCamera->TargetTexture = renderTexture_;
    if (parts_.DisplaySurface) parts_.DisplaySurface->SetTexture(renderTexture_);
}

void ProxyCanvas::Update()
{
    if (!screenSize_ || !renderTexture_) return;
    const engine::Vec2 screen = screenSize_();
    const ProxyResolution wanted = Resolution(static_cast<int>(screen.x), static_cast<int>(screen.y), quality_());
    // The rounded sizes are compared, so a screen going from 1366 to 1367 wide keeps its 1368 wide
    // target.
    if (renderTexture_->Width() != wanted.Width || renderTexture_->Height() != wanted.Height) TakeTarget(wanted);
}

void ProxyCanvas::HandleOpenEvent()
{
    // A close fade still running would keep lowering the alpha and switch the object off at its
    // end.
    fadeTween_.Kill();
    Object().SetActive(true);
    if (!parts_.DisplayCanvasGroup) return;
    parts_.DisplayCanvasGroup->SetAlpha(0);
    if (!tweens_) {
        parts_.DisplayCanvasGroup->SetAlpha(1);
        return;
    }
    fadeTween_ = engine::UiTweens(*tweens_).Fade(*parts_.DisplayCanvasGroup, 1, FadeSeconds);
    fadeTween_.SetId("ProxyCanvas.ViewOpen");
}

void ProxyCanvas::HandleCloseEvent()
{
    fadeTween_.Kill();
    // The fade's callback may run after this component is gone, so it holds a checked reference
    // instead of a bare pointer.
    engine::Ref<ProxyCanvas> self(*this);
    if (!parts_.DisplayCanvasGroup || !tweens_) {
        Object().SetActive(false);
        return;
    }
    // Closing starts from full opacity, even when it interrupts an opening fade.
    parts_.DisplayCanvasGroup->SetAlpha(1);
    fadeTween_ = engine::UiTweens(*tweens_).Fade(*parts_.DisplayCanvasGroup, 0, FadeSeconds);
    fadeTween_.SetId("ProxyCanvas.ViewClose").OnComplete([self] {
        if (self) self->Object().SetActive(false);
    });
}

void ProxyCanvas::OnDestroy()
{
    fadeTween_.Kill();
}

void ProxyRaycastReceiver::Raycast(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out)
{
    // Only what the sender forwards: the content is not on the screen where its pixels would be.
    if (forwarding_) GraphicRaycaster::Raycast(pointer, out);
}

void ProxyRaycastReceiver::Forward(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out)
{
    forwarding_ = true;
    // The qualified call goes to the base raycast directly, not through the override above.
    GraphicRaycaster::Raycast(pointer, out);
    forwarding_ = false;
}

std::optional<int> ProxyRaycastReceiver::SortOrderPriority() const
{
    if (GetSortingOrderFunc) return GetSortingOrderFunc();
    return std::nullopt;
}

void ProxyRaycastSender::Initialize(engine::Camera& actualCamera, ProxyRaycastReceiver* receiver,
                                    engine::RawImage* surface)
{
    if (!receiver)
        throw std::logic_error("No receiver raycaster was set. This will cause the proxy raycaster to not work because "
                               "it needs to know where to forwards its raycasts.");
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) throw std::logic_error("ProxyRaycastSender on " + Object().Name() + " needs a canvas on its object");
    actualCamera_ = &actualCamera;
    receiver_ = receiver;
    surface_ = surface;
    // The function lives in the receiver and may outlast the canvas, so it checks its reference
    // and answers 0 once the canvas is gone.
    engine::Ref<engine::Canvas> display(*canvas);
    receiver_->GetSortingOrderFunc = [display] { return display ? display->SortingOrder() : 0; };
    receiver_->sender_ = this;
}

std::optional<engine::Vec2> ProxyRaycastSender::Map(engine::Vec2 screenPoint) const
{
    if (!surface_ || !actualCamera_) return std::nullopt;
    const engine::Rect r = surface_->Rect()->ScreenRect();
    // Points exactly on the border count as inside.
    if (screenPoint.x < r.X || screenPoint.y < r.Y || screenPoint.x > r.X + r.Width || screenPoint.y > r.Y + r.Height)
        return std::nullopt;
    // For a surface at 100, 50 sized 400 by 200, the point 300, 100 gives u = 0.5 and v = 0.25.
    float u = std::clamp((screenPoint.x - r.X) / r.Width, 0.0f, 1.0f);
    float v = std::clamp((screenPoint.y - r.Y) / r.Height, 0.0f, 1.0f);
    // A surface leaning back shows its picture on a narrower band towards the top: find where the touch is on it.
    if (surface_->Lean().Degrees != 0) {
        // The lean is worked out in the surface's own size, not its screen size; a point that
        // misses the leaning picture maps to nothing.
        const engine::Rect local = surface_->Rect()->GetRect();
        const auto picture = surface_->Lean().PictureAt({u, v}, {local.Width, local.Height});
        if (!picture) return std::nullopt;
        u = picture->x;
        v = picture->y;
    }
    const engine::Rect uv = surface_->UvRect();
    // The surface may show just part of the texture: with uv.X 0.25 and uv.Width 0.5, u = 1
    // becomes viewport x 0.75.
    const engine::Vec3 viewport{uv.X + u * uv.Width, uv.Y + v * uv.Height, 0};
    const engine::Vec3 screen = actualCamera_->ViewportToScreenPoint(viewport);
    return engine::Vec2{screen.x, screen.y};
}

std::optional<engine::Vec2> ProxyRaycastSender::SeenAt(engine::Vec2 cameraPoint) const
{
    if (!surface_ || !actualCamera_) return std::nullopt;
    // Undoes Map in reverse order: viewport, then texture section, then lean, then the surface's
    // place on the screen.
    const engine::Vec3 viewport = actualCamera_->ScreenToViewportPoint({cameraPoint.x, cameraPoint.y, 0});
    const engine::Rect uv = surface_->UvRect();
    // Guards the division below; an empty section shows nothing.
    if (uv.Width <= 0 || uv.Height <= 0) return std::nullopt;
    const engine::Vec2 picture{(viewport.x - uv.X) / uv.Width, (viewport.y - uv.Y) / uv.Height};
    // Rounding can push a point on the picture's edge slightly outside, so 1.00005 is still
    // accepted while 1.3 is not.
    constexpr float edge = 1e-4f;
    if (picture.x < -edge || picture.y < -edge || picture.x > 1 + edge || picture.y > 1 + edge) return std::nullopt;
    const engine::Rect local = surface_->Rect()->GetRect();
    const engine::Vec2 seen = surface_->Lean().Seen(picture, {local.Width, local.Height});
    const engine::Rect r = surface_->Rect()->ScreenRect();
    return engine::Vec2{r.X + seen.x * r.Width, r.Y + seen.y * r.Height};
}

engine::Rect SeenRect(const engine::RectTransform& rect)
{
    const engine::Rect r = rect.ScreenRect();
    const engine::SceneObject* root = &rect.Object();
    // The receiver is looked up on the topmost object only, so it must sit there for nested
    // content to be recognised.
    while (root->Parent())
        root = root->Parent();
    const auto* receiver = root->GetComponent<ProxyRaycastReceiver>();
    if (!receiver || !receiver->Sender()) return r;
    // The corners' box, clipped to what the picture shows.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const engine::Vec2 corner : {engine::Vec2{r.X, r.Y}, engine::Vec2{r.X + r.Width, r.Y},
                                      engine::Vec2{r.X, r.Y + r.Height}, engine::Vec2{r.X + r.Width, r.Y + r.Height}}) {
        const auto seen = receiver->Sender()->SeenAt(corner);
        if (!seen) continue;
        // The first corner seen starts the box and later ones widen it: corners at (10, 20), (110,
        // 22), (12, 70) and (108, 70) give a box at 10, 20 sized 100 by 50.
        x0 = any ? std::min(x0, seen->x) : seen->x;
        y0 = any ? std::min(y0, seen->y) : seen->y;
        x1 = any ? std::max(x1, seen->x) : seen->x;
        y1 = any ? std::max(y1, seen->y) : seen->y;
        any = true;
    }
    return any ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : engine::Rect{};
}

void ProxyRaycastSender::Raycast(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out)
{
    const auto mapped = Map(pointer.Position);
    if (!mapped || !receiver_) return;
    // A display fading out with its view takes no taps, as the view's own buttons take none then.
    if (surface_ && !engine::CanvasGroup::Resolve(surface_->Object()).BlocksRaycasts) return;
    // A copy, so other raycasters given the same event still see the real touch position.
    engine::PointerEventData forwarded = pointer;
    forwarded.Position = *mapped;
    // Marks where the forwarded hits begin; earlier entries belong to others and keep their depth.
    const std::size_t first = out.size();
    receiver_->Forward(forwarded, out);
    // What the picture shows lies where the picture does: over what its canvas drew before it.
    if (!surface_) return;
    for (std::size_t i = first; i < out.size(); ++i)
        out[i].Depth += surface_->Depth() + 1;
}

} // namespace QMX::UI
