#pragma once

/// The dialog window a tutorial part shows: the speaking character, a speech bubble whose text is revealed letter
/// by letter, the instruction line, a tap surface for parts that wait for a tap, and the dark overlay with the
/// cut-out of one element.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/EventInterfaces.hpp"
#include "guidance/tutorial/TutorialDefinition.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace engine {
class CanvasGroup;
class IFrameClock;
class Image;
class Localization;
class RectTransform;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::Guidance {

/// Calls its handler when the player taps its rectangle; not a selectable, so gating never disables it.
class TutorialTapSurface final : public engine::Component, public engine::IPointerClickHandler
{
public:
    explicit TutorialTapSurface(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
    void OnPointerClick(engine::PointerEventData&) override
    {
        if (onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

/// Carries a part's overlay over a minigame: the interface around the minigame is left out of the game's picture
/// and stays off while it runs, so the overlay moves to a canvas of its own above the minigame's for that time, and
/// back when it ends. That canvas takes no taps: the minigame's own controls do.
class TutorialOverMinigames final : public engine::Component
{
public:
    void Lift();
    void PutBack();

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::SceneObject> canvas_;
    engine::Ref<engine::SceneObject> home_;
    int homeIndex_ = 0;
};

/// Mirrors a picture left to right by its texture coordinates, so that it keeps its winding and is drawn on every
/// renderer path.
class TutorialImageMirror final : public engine::Component, public engine::IMeshModifier
{
public:
    void ModifyMesh(engine::UiMesh& mesh) override;
};

/// The dark overlay: four dark rectangles around the hole, which follows its element's rectangle every frame.
/// The dark part takes the taps it covers; the hole lets them through to the element.
class TutorialCutout final : public engine::Component
{
public:
    struct Parts
    {
        engine::RectTransform* Bottom;
        engine::RectTransform* Top;
        engine::RectTransform* Left;
        engine::RectTransform* Right;
    };
    explicit TutorialCutout(Parts parts) : parts_(parts) {}

    /// Fits the hole to `element`'s rectangle now and every frame after; an element without a rectangle, or one
    /// destroyed, leaves the hole where it last was.
    void Follow(engine::SceneObject& element);
    /// The hole in screen pixels (none before the first fit).
    std::optional<engine::Rect> Hole() const { return hole_; }
    /// Places the four parts around the element's rectangle as it is now.
    void Fit();

protected:
    void LateUpdate() override { Fit(); }

private:
    Parts parts_;
    engine::Ref<engine::RectTransform> target_;
    std::optional<engine::Rect> hole_;
};

/// What the window uses of the game: resolved by its factory.
struct TutorialDialogWindowServices
{
    engine::SignalBus& Bus;
    const engine::Localization& Texts;
    const engine::IFrameClock& EngineTime;
    engine::TweenManager& Tweens;
    Core::IViewHosts& ViewHosts;
};

/// The parts of the window, made by the factory.
struct TutorialDialogWindowParts
{
    engine::RectTransform* Window;
    engine::Image* Portrait;
    TutorialImageMirror* PortraitMirror;
    engine::RectTransform* SpeechBubble;
    TutorialImageMirror* SpeechBubbleMirror;
    engine::Text* DialogText;
    engine::Text* TapToContinueText;
    engine::SceneObject* TapToContinueOverlay;
    engine::SceneObject* UnmaskedPanel;
    engine::CanvasGroup* UnmaskOverlay;
    TutorialCutout* Unmask;
};

class TutorialDialogWindow final : public engine::Component, public ITutorialDialogWindow
{
public:
    static constexpr float TapGracePeriod = 0.5f;
    static constexpr float DefaultLettersPerSecond = 60;
    static constexpr const char* FadeInTweenId = "TutorialUnmaskOverlay.FadeIn";
    static constexpr float FadeInDuration = 0.75f;

    TutorialDialogWindow(TutorialDialogWindowServices services, TutorialDialogWindowParts parts,
                         float lettersPerSecond = DefaultLettersPerSecond);

    void DisplayDialog(const TutorialPart& part) override;
    void PositionWindow(Core::TutorialWindowPosition position) override;
    void UnmaskElement(engine::SceneObject& element, bool animate) override;
    void EndUnmasking() override;
    void UpdateInstructionLabel(const std::string& newInstruction) override;
    void ShowHideDialogWindow(bool show) override;
    void FinishDialog() override;
    /// The tap handler of the window and of the tap surface.
    void DialogWindowTapped();

    /// 0 shows dialogs whole at once.
    void SetLettersPerSecond(float lettersPerSecond);
    bool LettersFilledIn() const { return lettersFilledIn_; }
    bool IsRevealing() const { return revealing_; }
    const TutorialDialogWindowParts& Parts() const { return parts_; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RevealStep();
    void ShowWholeDialog();
    void ApplyTexts();

    TutorialDialogWindowServices services_;
    TutorialDialogWindowParts parts_;
    float dialogShowUpSpeedLettersPerSecond_;
    std::optional<TutorialPart> currentPart_;
    Core::TutorialTrigger tutorialPartTrigger_ = Core::TutorialTrigger::TutorialDialogTap;
    std::string dialog_; // the text being revealed
    std::size_t revealIndex_ = 0;
    double revealElapsed_ = 0;
    bool revealing_ = false;
    bool lettersFilledIn_ = false;
    float tapGracePeriodAccumulator_ = 0;
    engine::Ref<engine::SceneObject> unmaskedPanel_; // may go with the HUD before this window
    engine::TweenHandle unmaskTween_;
    engine::Subscription localeChanged_;
};

/// The window as the tutorial engine holds it: destroying this removes the window and its dark overlay.
class OwnedTutorialDialogWindow final : public ITutorialDialogWindow
{
public:
    explicit OwnedTutorialDialogWindow(TutorialDialogWindow& window) : window_(&window) {}
    ~OwnedTutorialDialogWindow() override;
    OwnedTutorialDialogWindow(const OwnedTutorialDialogWindow&) = delete;
    OwnedTutorialDialogWindow& operator=(const OwnedTutorialDialogWindow&) = delete;

    void DisplayDialog(const TutorialPart& part) override;
    void PositionWindow(Core::TutorialWindowPosition position) override;
    void UnmaskElement(engine::SceneObject& element, bool animate) override;
    void EndUnmasking() override;
    void UpdateInstructionLabel(const std::string& newInstruction) override;
    void ShowHideDialogWindow(bool show) override;
    void FinishDialog() override;

    /// Null once its scene object is gone (the HUD was torn down first).
    TutorialDialogWindow* Window() const { return window_.Get(); }

private:
    engine::Ref<TutorialDialogWindow> window_;
};

} // namespace QMX::Guidance
