/*
 * Builds UI animations on the shared tween manager and returns their handles to the caller. Single
 * effects come back as one tween, while multi-step ones are sequences whose appended parts run one
 * after another and whose inserted parts start at a given time. The presets set the id on the
 * handle they return; the winding animation derives several ids from the caller's and also
 * switches the list's object on or off.
 */
#include "core/tweens/TweenLibrary.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

namespace QMX::Core {

engine::TweenHandle TweenLibrary::KickLabelScaleAnim(engine::Text& label, const std::string& tweenId)
{
    engine::TransformTweens transforms(tweens_);
    engine::TweenHandle t = transforms.PunchScale(label.Object().Transform(), {0.3f, 0.3f, 0.3f}, 0.25f, 10, 1);
    t.SetId(tweenId);
    return t;
}

engine::SequenceHandle TweenLibrary::DoubleTransformKickScaleAnim(engine::Transform& transform,
                                                                  const std::string& tweenId, float overrideKickSize,
                                                                  float overrideDelay)
{
    engine::TransformTweens transforms(tweens_);
    const engine::Vec3 kick{overrideKickSize, overrideKickSize, overrideKickSize};
    engine::SequenceHandle s = tweens_.NewSequence();
    // The two punches run back to back after half a second, and the closing interval lengthens the
    // sequence without moving anything. With an overrideDelay of 1 the whole takes 0.5 + 0.25 +
    // 0.25 + 1 = 2 seconds.
    s.AppendInterval(0.5f)
        .Append(transforms.PunchScale(transform, kick, 0.25f, 10, 1))
        .Append(transforms.PunchScale(transform, kick, 0.25f, 10, 1))
        .AppendInterval(overrideDelay);
    s.SetId(tweenId);
    return s;
}

engine::SequenceHandle TweenLibrary::JumpUpAnim(engine::Transform& transform, const std::string& tweenId,
                                                float jumpHeight)
{
    engine::TransformTweens transforms(tweens_);
    // The landing point is the position at the time of this call, so calling it while the
    // transform is still in the air would make that raised point the new ground.
    const engine::Vec3 ground = transform.LocalPosition();
    const engine::Vec3 top{ground.x, ground.y + jumpHeight, ground.z};
    engine::SequenceHandle s = tweens_.NewSequence();
    engine::TweenHandle up = transforms.LocalMove(transform, top, 0.35f);
    up.SetEase(engine::Ease::InBack);
    engine::TweenHandle down = transforms.LocalMove(transform, ground, 0.35f);
    down.SetEase(engine::Ease::OutBounce);
    // Wait, rise, fall and rest add up to 0.5 + 0.35 + 0.35 + 1 = 2.2 seconds.
    s.AppendInterval(0.5f).Append(up).Append(down).AppendInterval(1);
    s.SetId(tweenId);
    return s;
}

engine::SequenceHandle TweenLibrary::KickColor(engine::Text& label, const std::string& tweenId, engine::Color first)
{
    engine::UiTweens ui(tweens_);
    engine::SequenceHandle s = tweens_.NewSequence();
    // The flash ends on SecondaryColorLight, whatever colour the label had before, so a label with
    // its own colour does not get it back. Both halves together take a quarter of a second.
    s.Append(ui.Colour(label, first, 0.125f)).Append(ui.Colour(label, colors_.SecondaryColorLight, 0.125f));
    s.SetId(tweenId);
    return s;
}

engine::SequenceHandle TweenLibrary::KickLabelRedColorAnim(engine::Text& label, const std::string& tweenId)
{
    return KickColor(label, tweenId, colors_.NegativeColor);
}

engine::SequenceHandle TweenLibrary::KickLabelGreenColorAnim(engine::Text& label, const std::string& tweenId)
{
    return KickColor(label, tweenId, colors_.PositiveColor);
}

engine::TweenHandle TweenLibrary::StandardFadeInAnim(engine::CanvasGroup& canvasGroup, float destinationAlpha,
                                                     float delay, const std::string& tweenId, float duration)
{
    engine::UiTweens ui(tweens_);
    engine::TweenHandle t = ui.Fade(canvasGroup, destinationAlpha, duration);
    t.SetEase(engine::Ease::OutSine).SetDelay(delay).SetId(tweenId);
    return t;
}

engine::SequenceHandle TweenLibrary::GetWindingAnimation(engine::HorizontalOrVerticalLayoutGroup& layoutGroup,
                                                         engine::CanvasGroup& canvasGroup, bool isUnwinding,
                                                         float wrappedSpacing, float unwrappedSpacing,
                                                         const std::string& callerId)
{
    // The object is switched on before the tweens are built, since an earlier wrap leaves it
    // inactive when it completes.
    if (isUnwinding) layoutGroup.Object().SetActive(true);
    engine::UiTweens ui(tweens_);
    // The callbacks below run after this method has returned, so they hold a Ref and test it
    // before each use instead of keeping the plain reference.
    engine::Ref<engine::HorizontalOrVerticalLayoutGroup> group(&layoutGroup);
    engine::SequenceHandle s = tweens_.NewSequence();
    s.SetId(callerId + ".Sequence");
    // The getter supplies the current spacing, so the target is the one spacing value chosen here:
    // the unwrapped one when opening, the wrapped one when closing.
    engine::TweenerHandle<float> spacing = tweens_.To<float>([group] { return group ? group->Spacing() : 0.0f; },
                                                             [group](float v) {
                                                                 if (group) group->SetSpacing(v);
                                                             },
                                                             isUnwinding ? unwrappedSpacing : wrappedSpacing, 0.25f);
    // For a callerId of "menu", opening uses "menu.Sequence", "menu.Unwrap" and "menu.FadeIn";
    // closing uses "menu.Sequence", "menu.Wrap" and "menu.FadeOut".
    spacing.SetEase(engine::Ease::InOutQuad).SetId(callerId + (isUnwinding ? ".Unwrap" : ".Wrap"));
    if (!isUnwinding)
        spacing.OnComplete([group] {
            // Deactivation waits for the spacing tween to complete, because doing it at once would
            // hide the list before its closing could be seen.
            if (group) group->Object().SetActive(false);
        });
    s.Insert(0, spacing);
    engine::TweenHandle fade = ui.Fade(canvasGroup, isUnwinding ? 1.0f : 0.0f, 0.1f);
    fade.SetId(callerId + (isUnwinding ? ".FadeIn" : ".FadeOut"));
    // Opening fades in from the start, over the first 0.1 of the 0.25 seconds. Closing starts the
    // fade at 0.15, so it ends at 0.15 + 0.1 = 0.25, together with the spacing.
    s.Insert(isUnwinding ? 0.0f : 0.15f, fade);
    return s;
}

} // namespace QMX::Core
