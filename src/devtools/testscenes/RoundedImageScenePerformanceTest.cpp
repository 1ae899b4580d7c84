/*
 * Tweens the corner radii of two images and passes a button's click on to a punch animation.
 * CornersTo makes every corner tween; Start loops one without end, while ButtonPrimary chains two
 * into a sequence that replaces the one from an earlier click. The public pointers may stay null,
 * and the step that needs one is then skipped.
 */
#include "devtools/testscenes/RoundedImageScenePerformanceTest.hpp"

#include "engine/log/Log.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"RoundedImageTest"};

constexpr const char* kSequenceId = "RoundedImageScenePerformanceTest";

} // namespace

engine::TweenerHandle<engine::Vec4> RoundedImageScenePerformanceTest::CornersTo(engine::RoundedImage& image,
                                                                                engine::Vec4 radii, float duration)
{
    const engine::Ref<engine::RoundedImage> ref(&image);
    const engine::Vec4 from = image.CornerRadii();
    // Both callbacks go through the ref, so a tween that outlives its image reads the radii it
    // started from and writes nothing.
    auto tween = tweens_.To<engine::Vec4>([ref, from] { return ref ? ref->CornerRadii() : from; },
                                          [ref](const engine::Vec4& v) {
                                              if (ref) ref->SetCornerRadii(v);
                                          },
                                          radii, duration);
    tween.SetTarget(&image).SetLink([ref] { return static_cast<bool>(ref); });
    return tween;
}

void RoundedImageScenePerformanceTest::Start()
{
    if (!cornerConstant) return;
    constant_ = CornersTo(*cornerConstant, {65, 5, 65, 5}, 2);
    constant_.SetEase(engine::Ease::InOutCubic).SetLoops(-1, engine::LoopType::Yoyo).SetAutoKill(false);
}

void RoundedImageScenePerformanceTest::ButtonPrimary()
{
    kLog.Information("Primary clicked.");
    if (!cornerClick) return;
    // Ends the sequence of an earlier click before the new one takes the same id, so quick clicks
    // don't leave two sequences pulling at the same corners.
    tweens_.Kill(kSequenceId);
    const engine::SequenceHandle sequence = tweens_.NewSequence();
    sequence.SetId(kSequenceId);
    const engine::TweenHandle first = CornersTo(*cornerClick, {0, 0, 0, 5}, 1.5f);
    first.SetEase(engine::Ease::InBounce);
    sequence.Append(first);
    const engine::TweenHandle second = CornersTo(*cornerClick, {0, 0, 0, 55}, 1.5f);
    second.SetEase(engine::Ease::InSine);
    sequence.Append(second);
}

void RoundedImageScenePerformanceTest::ButtonAccent()
{
    kLog.Information("Accent clicked.");
    if (standardPunchAnim) standardPunchAnim->Punch();
}

} // namespace QMX::DevTools
