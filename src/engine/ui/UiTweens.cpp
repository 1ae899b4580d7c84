/*
 * Animates UI properties by turning each one into a getter and setter pair on the shared tween
 * manager. Every method hands a component, an end value and a duration to Make, which wraps the
 * pair in a weak reference, starts the tween and links it to the component's scene object. The
 * returned handle lets the caller adjust the tween further. No state is kept here beyond the
 * manager reference, so the manager must outlive this object.
 */
#include "engine/ui/UiTweens.hpp"

#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace engine {

namespace {

/// Getters and setters read through weak handles, so a tween never touches a destroyed component.
template <class T, class C, class Get, class Set>
TweenerHandle<T> Make(TweenManager& tweens, C& target, T to, float duration, Get get, Set set)
{
    // Both lambdas copy this weak reference instead of capturing target, whose address may be
    // stale by the time the manager calls them.
    Ref<C> ref(&target);
    auto h = tweens.To<T>(
        [ref, get]() -> T {
            // With the component gone, the getter yields a default value and the setter does
            // nothing.
            C* c = ref.Get();
            return c ? get(*c) : T{};
        },
        [ref, set](const T& v) {
            if (C* c = ref.Get()) set(*c, v);
        },
        to, duration);
    h.SetTarget(&target);
    TransformTweens::Link(h, target.Object());
    return h;
}

} // namespace

TweenerHandle<Vec2> UiTweens::AnchorPos(RectTransform& rt, Vec2 to, float duration)
{
    return Make<Vec2>(
        tweens_, rt, to, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); });
}

TweenerHandle<Vec2> UiTweens::SizeDelta(RectTransform& rt, Vec2 to, float duration)
{
    return Make<Vec2>(
        tweens_, rt, to, duration, [](RectTransform& r) { return r.SizeDelta(); },
        [](RectTransform& r, Vec2 v) { r.SetSizeDelta(v); });
}

TweenerHandle<Vec3> UiTweens::Scale(RectTransform& rt, Vec3 to, float duration)
{
    return Make<Vec3>(
        tweens_, rt, to, duration, [](RectTransform& r) { return r.Transform().LocalScale(); },
        [](RectTransform& r, Vec3 v) { r.Transform().SetLocalScale(v); });
}

// The running angles live in a shared Vec3 that both lambdas hold, and the transform is read only
// once, when this method is called. Going from 0 to 270 therefore passes through 90 and 180
// instead of turning back by 90. Rotation set by other code during the tween is overwritten at the
// next step.
TweenerHandle<Vec3> UiTweens::Rotate(RectTransform& rt, Vec3 eulerTo, float duration)
{
    // Tweens the angles themselves, so turns beyond 180 degrees go the long way as asked.
    auto angles = std::make_shared<Vec3>(rt.Transform().LocalEulerAngles());
    return Make<Vec3>(
        tweens_, rt, eulerTo, duration, [angles](RectTransform&) { return *angles; },
        [angles](RectTransform& r, Vec3 v) {
            *angles = v;
            r.Transform().SetLocalEulerAngles(v);
        });
}

TweenerHandle<Color> UiTweens::Colour(Graphic& g, Color to, float duration)
{
    return Make<Color>(
        tweens_, g, to, duration, [](Graphic& x) { return x.GetColor(); }, [](Graphic& x, Color c) { x.SetColor(c); });
}

TweenerHandle<float> UiTweens::Fade(Graphic& g, float to, float duration)
{
    // The colour is read again at each step and only its alpha replaced, so red, green and blue
    // changes made meanwhile survive. A Colour tween on the same graphic also writes alpha, so the
    // two compete for it.
    return Make<float>(
        tweens_, g, to, duration, [](Graphic& x) { return x.GetColor().a; },
        [](Graphic& x, float a) { x.SetColor(x.GetColor().WithAlpha(a)); });
}

TweenerHandle<float> UiTweens::Fade(CanvasGroup& group, float to, float duration)
{
    return Make<float>(
        tweens_, group, to, duration, [](CanvasGroup& x) { return x.Alpha(); },
        [](CanvasGroup& x, float a) { x.SetAlpha(a); });
}

TweenerHandle<float> UiTweens::FillAmount(Image& image, float to, float duration)
{
    return Make<float>(
        tweens_, image, to, duration, [](Image& x) { return x.FillAmount(); },
        [](Image& x, float a) { x.SetFillAmount(a); });
}

TweenerHandle<float> UiTweens::FontSize(Text& text, float to, float duration)
{
    return Make<float>(
        tweens_, text, to, duration, [](Text& x) { return x.FontSize(); }, [](Text& x, float s) { x.SetFontSize(s); });
}

TweenerHandle<Vec2> UiTweens::PreferredSize(LayoutElement& element, Vec2 to, float duration)
{
    // Width and height travel as one Vec2, so both share a single tween and handle.
    return Make<Vec2>(
        tweens_, element, to, duration,
        [](LayoutElement& x) {
            return Vec2{x.PreferredWidth(), x.PreferredHeight()};
        },
        [](LayoutElement& x, Vec2 v) {
            x.SetPreferredWidth(v.x);
            x.SetPreferredHeight(v.y);
        });
}

} // namespace engine
