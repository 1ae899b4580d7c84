/*
 * Assembles the HUD objects of a tutorial dialog and keeps the newest one drawn over a running
 * minigame. Build makes one tree under the main HUD host: the dark panel first, then a full-screen
 * tap surface, then the window with its bubble, portrait and instruction line. Pointers to these
 * pieces go to the window component, which also receives the taps of both surfaces. The signal
 * handler and Build share the minigame flag, so a window is lifted whether it was made before or
 * during the minigame.
 */
#include "guidance/tutorial/TutorialOverlayFactory.hpp"

#include "core/contracts/Minigames.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Guidance {

namespace {

constexpr engine::Color kDark{0.02f, 0.03f, 0.08f, 0.72f};
constexpr engine::Color kBubble{0.98f, 0.97f, 0.93f, 1};
constexpr engine::Color kBubbleEdge{0.16f, 0.2f, 0.32f, 1};
constexpr engine::Color kDialogColour{0.13f, 0.14f, 0.2f, 1};
constexpr engine::Color kInstructionColour{1, 0.86f, 0.35f, 1};
constexpr engine::Vec2 kWindowSize{1000, 300};
constexpr engine::Vec2 kPortraitSize{250, 250};
constexpr engine::Vec2 kBubbleSize{740, 220};

/// One dark side of the hole, placed from the panel's lower-left corner.
engine::RectTransform* DarkPart(engine::UiBuilder& panel, const char* name)
{
    // Size zero keeps the part from showing until it is given a rectangle. The scene object owns
    // what the returned pointer refers to, so the pointer lasts only as long as the panel's tree.
    engine::UiBuilder part = panel.Child(name);
    part.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({0, 0}).Size({0, 0}).Image(kDark);
    return &part.Rect();
}

} // namespace

TutorialOverlayFactory::TutorialOverlayFactory(TutorialDialogWindowServices services, float lettersPerSecond)
    : services_(services), lettersPerSecond_(lettersPerSecond)
{
    // A game without minigames (a test's) declares no such signal.
    if (!services_.Bus.IsDeclared<Core::MinigameStateChangedSignal>()) return;
    // The handler captures this, so the factory has to stay at one address; the deleted copy
    // operations rule out moves as well.
    onMinigame_ =
        services_.Bus.Subscribe<Core::MinigameStateChangedSignal>([this](const Core::MinigameStateChangedSignal& s) {
            // A screenshot leaves flag and overlay as they are: after MinigameStarts the flag
            // stays true through GameScreenshot, and the next other state clears it and puts the
            // overlay back.
            if (s.NextState == Core::MinigameState::GameScreenshot) return;
            minigameRuns_ = s.NextState == Core::MinigameState::MinigameStarts;
            if (TutorialOverMinigames* over = latest_.Get()) minigameRuns_ ? over->Lift() : over->PutBack();
        });
}

TutorialDialogWindow& TutorialOverlayFactory::Build()
{
    engine::UiBuilder root = engine::UiBuilder(services_.ViewHosts.MainHUDTransform()).Child("TutorialOverlay");
    root.Stretch();

    // Starts inside the window's tree; a cut-out moves it under the host, drawn over the whole HUD.
    engine::UiBuilder panel = root.Child("UnmaskedPanel");
    panel.Stretch().Pivot({0, 0});
    auto& overlayGroup = panel.Add<engine::CanvasGroup>();
    // The order bottom, top, left, right matters: all four are the same pointer type, so a swapped
    // pair would still compile.
    const TutorialCutout::Parts dark{DarkPart(panel, "Bottom"), DarkPart(panel, "Top"), DarkPart(panel, "Left"),
                                     DarkPart(panel, "Right")};
    auto& cutout = panel.Add<TutorialCutout>(dark);
    // Starts inactive, so a new dialog does not darken the HUD by itself.
    panel.Object().SetActive(false);

    // Tap anywhere: transparent, over everything but the window.
    engine::UiBuilder tapSurface = root.Child("TapToContinueOverlay");
    tapSurface.Stretch().Image({0, 0, 0, 0});

    // Pivot and anchor sit at the middle of the right edge: with height 300 and offset 170 the
    // window spans 20 to 320 units above the screen's middle and ends 15 units short of the edge.
    engine::UiBuilder window = root.Child("Window");
    // Above the middle of the screen, under the company bar: the buttons that lessons ask for sit lower (the
    // details' actions, the confirm buttons, the construction cards) or at the right edge.
    window.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-15, 170}).Size(kWindowSize);
    window.Image({0, 0, 0, 0});
    window.Get<engine::Image>()->RaycastTarget = false; // only what it draws takes a tap

    engine::UiBuilder bubble = window.Child("SpeechBubble");
    // In window units the bubble covers x -35 to 705 and y 70 to 290. The portrait starts at x 775
    // and the instruction line ends at y 63, so the three do not overlap; resizing one means
    // checking the others.
    bubble.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({-35, 70}).Size(kBubbleSize).Image(kBubble);
    bubble.Add<engine::Outline>().EffectColor = kBubbleEdge;
    auto& bubbleMirror = bubble.Add<TutorialImageMirror>();
    engine::UiBuilder dialog = bubble.Child("DialogText");
    dialog.Stretch().Label("", 40, kDialogColour, engine::TextAnchor::MiddleLeft);
    auto& dialogText = *dialog.Get<engine::Text>();
    dialogText.SetRichText(true);
    dialogText.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    // The upper bound equals the label's size of 40, so short text keeps that size and long text
    // shrinks, down to 24.
    dialogText.SetResizeTextRange(24, 40);
    dialogText.SetResizeTextForBestFit(true);

    engine::UiBuilder portrait = window.Child("CharacterPortrait");
    portrait.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({25, 0}).Size(kPortraitSize).Image(engine::Color::White());
    portrait.Get<engine::Image>()->SetPreserveAspect(true);
    auto& portraitMirror = portrait.Add<TutorialImageMirror>();

    engine::UiBuilder instruction = window.Child("TapToContinueText");
    instruction.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({20, 15}).Size({700, 48});
    instruction.Label("", 32, kInstructionColour, engine::TextAnchor::MiddleCenter);
    instruction.Add<engine::Outline>().EffectColor = {0, 0, 0, 0.8f};

    const TutorialDialogWindowParts parts{
        .Window = &window.Rect(),
        .Portrait = portrait.Get<engine::Image>(),
        .PortraitMirror = &portraitMirror,
        .SpeechBubble = &bubble.Rect(),
        .SpeechBubbleMirror = &bubbleMirror,
        .DialogText = &dialogText,
        .TapToContinueText = instruction.Get<engine::Text>(),
        .TapToContinueOverlay = &tapSurface.Object(),
        .UnmaskedPanel = &panel.Object(),
        .UnmaskOverlay = &overlayGroup,
        .Unmask = &cutout,
    };
    auto& view = root.Add<TutorialDialogWindow>(services_, parts, lettersPerSecond_);
    auto& over = root.Add<TutorialOverMinigames>();
    latest_ = &over;
    // The start signal has already gone by at this point, so the handler would not lift this
    // overlay.
    if (minigameRuns_) over.Lift();
    TutorialDialogWindow* tapped = &view;
    // Both surfaces need the callback, because the window lies over the full-screen one and would
    // keep taps on its bubble or portrait from reaching it.
    tapSurface.Add<TutorialTapSurface>([tapped] { tapped->DialogWindowTapped(); });
    window.Add<TutorialTapSurface>([tapped] { tapped->DialogWindowTapped(); });
    view.PositionWindow(Core::TutorialWindowPosition::Right);
    return view;
}

std::unique_ptr<ITutorialDialogWindow> TutorialOverlayFactory::Create()
{
    return std::make_unique<OwnedTutorialDialogWindow>(Build());
}

} // namespace QMX::Guidance
