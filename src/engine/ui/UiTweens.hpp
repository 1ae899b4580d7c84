#pragma once
/// Tweens of UI properties, tied to their object: they end quietly when it is destroyed and hold still while
/// it is inactive.

#include "engine/tween/TweenManager.hpp"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class LayoutElement;
class RectTransform;
class Text;

class UiTweens
{
public:
    explicit UiTweens(TweenManager& tweens) : tweens_(tweens) {}

    TweenerHandle<Vec2> AnchorPos(RectTransform& rt, Vec2 to, float duration);
    TweenerHandle<Vec2> SizeDelta(RectTransform& rt, Vec2 to, float duration);
    TweenerHandle<Vec3> Scale(RectTransform& rt, Vec3 to, float duration);
    /// Local Euler angles in degrees.
    TweenerHandle<Vec3> Rotate(RectTransform& rt, Vec3 eulerTo, float duration);
    TweenerHandle<Color> Colour(Graphic& g, Color to, float duration);
    /// The graphic's own alpha.
    TweenerHandle<float> Fade(Graphic& g, float to, float duration);
    TweenerHandle<float> Fade(CanvasGroup& group, float to, float duration);
    TweenerHandle<float> FillAmount(Image& image, float to, float duration);
    TweenerHandle<float> FontSize(Text& text, float to, float duration);
    TweenerHandle<Vec2> PreferredSize(LayoutElement& element, Vec2 to, float duration);

private:
    TweenManager& tweens_;
};

} // namespace engine
