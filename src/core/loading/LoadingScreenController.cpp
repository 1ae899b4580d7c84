/*
 * Shows the loading system's state on screen and tells the system when the screen has gone. Each
 * Update compares whether a screen is wanted with whether the screen object is active, then shows
 * it, starts or ends the linger, or moves the bar. LateUpdate draws the bar again and writes the
 * percentage. BuildLoadingScreen creates the objects and must hand them over through SetParts,
 * since until then there is nothing to show or draw.
 */
#include "core/loading/LoadingScreenController.hpp"

#include <cmath>

#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Core {

namespace {
constexpr int kSortingOrder = 30000; // above every other canvas but the crash screen
constexpr engine::Color kBackground{0.09f, 0.13f, 0.2f, 1};
constexpr engine::Color kTrack{0.2f, 0.26f, 0.36f, 1};
constexpr engine::Color kFill{0.98f, 0.72f, 0.2f, 1};
} // namespace

LoadingScreenController::LoadingScreenController(LoadingScreenSystem& system, const engine::IFrameClock& clock,
                                                 engine::ConsoleRegistry* console)
    : system_(system), clock_(clock), console_(console)
{}

// Defined here because the header only forward-declares CrashReportProfiledOperation, and
// unique_ptr needs the full type to delete it.
LoadingScreenController::~LoadingScreenController() = default;

void LoadingScreenController::SetParts(engine::SceneObject& screen, engine::RectTransform& barFill, engine::Text& label)
{
    screen_ = engine::Ref<engine::SceneObject>(&screen);
    barFill_ = engine::Ref<engine::RectTransform>(&barFill);
    label_ = engine::Ref<engine::Text>(&label);
}

bool LoadingScreenController::IsScreenActive() const
{
    return screen_ && screen_->ActiveSelf();
}

void LoadingScreenController::Awake()
{
    SetBarProgress(0);
    // At once rather than at the first update, so a command typed before the first frame finds them.
    if (!console_) return;
    // Adds a Test job that may complete by itself, so 5 gives 5000 tokens. If a Test job is
    // already running, the system extends that one instead. The callback captures this, which is
    // why OnDestroy unregisters it.
    console_->RegisterInt("loading", "Triggers a loading screen for specific amt of seconds", [this](int seconds) {
        system_.AddLoadingJob(
            std::make_shared<TimedLoadingJob>(LoadingJobType::Test, std::chrono::seconds(seconds), true));
    });
    console_->Register("finish_loading", "Finishes a loading job",
                       [this] { system_.FinishLoadingJob(LoadingJobType::Test); });
}

void LoadingScreenController::OnDestroy()
{
    if (!console_) return;
    console_->Unregister("loading");
    console_->Unregister("finish_loading");
}

void LoadingScreenController::Update()
{
    // The pointer is kept after Dispose, so the span is opened once and a later loading screen
    // does not start another.
    if (system_.IsBoosting() && !finishingSpan_)
        finishingSpan_ =
            std::make_unique<CrashReportProfiledOperation>("finishing", std::map<std::string, std::string>{}, true);
    if (!screen_) return;
    const bool wanted = system_.ShouldShowLoadingScreen();
    if (wanted && !screen_->ActiveSelf()) {
        screen_->SetActive(true);
        lingerEndsAt_.reset();
        SetBarProgress(system_.CurrentLoadingProgress());
        // Showing the screen takes the whole update; the checks below apply from the next one.
        return;
    }
    if (!wanted && screen_->ActiveSelf()) {
        if (system_.LingerSec() <= 0) {
            if (finishingSpan_) finishingSpan_->Dispose(); // the final fill ends when the screen has gone
            // Listeners hear of the disappearance while the screen object is still active; it is
            // switched off right after.
            system_.RaiseDisappeared();
            screen_->SetActive(false);
        } else if (!lingerEndsAt_) {
            // The first update without work only sets the end time. With a linger of 1 s and work
            // ending at 20.0, the screen goes at the first update at or after 21.0.
            lingerEndsAt_ = clock_.Time() + system_.LingerSec();
        } else if (clock_.Time() >= *lingerEndsAt_) {
            // Cleared so that the next loading screen starts with a fresh linger.
            lingerEndsAt_.reset();
            if (finishingSpan_) finishingSpan_->Dispose();
            system_.RaiseDisappeared();
            screen_->SetActive(false);
        }
    }
    if (wanted) {
        lingerEndsAt_.reset(); // new work during the linger keeps the screen up
        SetBarProgress(system_.CurrentLoadingProgress());
    }
}

void LoadingScreenController::LateUpdate()
{
    // Progress is read again here, so a change made after this component's Update still reaches
    // the bar in the same frame.
    SetBarProgress(system_.CurrentLoadingProgress());
    if (label_) label_->SetText(ProgressLabel(system_.CurrentLoadingProgress()));
}

void LoadingScreenController::SetBarProgress(float progress)
{
    barProgress_ = std::clamp(progress, 0.0f, 1.0f);
    // The right anchor is the progress fraction, so 0.25 fills a quarter of the track. The fill
    // may not be set yet, as Awake also calls this.
    if (barFill_) barFill_->SetAnchors({0, 0}, {barProgress_, 1});
}

std::string LoadingScreenController::ProgressLabel(float progress)
{
    // Rounding up means any progress above zero shows at least 1%, and 0.991 already shows 100%.
    return std::to_string(static_cast<int>(std::ceil(progress * 100.0f))) + "%";
}

LoadingScreenController& BuildLoadingScreen(engine::Scene& scene, LoadingScreenSystem& system,
                                            const engine::IFrameClock& clock, engine::ConsoleRegistry* console,
                                            const engine::Localization& texts, LoadingScreenLook look)
{
    // The canvas stays active all the time; only its child "LoadingScreen" is switched on and off.
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "LoadingScreenCanvas", kSortingOrder);
    engine::UiBuilder screen = canvas.Child("LoadingScreen");
    screen.Stretch().Image(kBackground);
    engine::UiBuilder splash = screen.Child("Splash");
    splash.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, 430}).Size({1200, 520}).Image(kTrack);
    // The selector takes over the splash list and draws into the image created on the line above,
    // so that image must exist first.
    splash.Add<LoadingSplashSelectorUI>(std::move(look.Splashes), look.Seed)
        .SetSplashImage(*splash.Get<engine::Image>());
    screen.Child("Title")
        .Anchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .Position({0, 60})
        .Size({1800, 220})
        .Label(texts.Get("QMXLang", "LoadingScreenTitle"), 120, engine::Color::White());
    engine::UiBuilder track = screen.Child("Bar");
    track.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, -140}).Size({1400, 56}).Image(kTrack);
    engine::UiBuilder fill = track.Child("Fill");
    // The fill starts stretched over the whole track; the controller then narrows it by moving its
    // right anchor. The left pivot keeps it growing from the left edge.
    fill.Stretch().Pivot({0, 0.5f}).Image(kFill);
    engine::UiBuilder label = screen.Child("Percent");
    label.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, -240}).Size({600, 100}).Label("0%", 64, kFill);
    engine::UiBuilder hint = screen.Child("Hint");
    hint.Anchors({0.5f, 0}, {0.5f, 0})
        .Position({0, 160})
        .Size({2200, 100})
        .Label(texts.Get("QMXLang", "LoadingScreenHint"), 48, {0.75f, 0.8f, 0.9f, 1});
    engine::UiBuilder tip = screen.Child("Tip");
    tip.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 300}).Size({2000, 110}).Image(engine::Color::Clear());
    engine::UiBuilder tipLabel = tip.Child("Label");
    tipLabel.Stretch({40, 40, 0, 0}).Label({}, 50, engine::Color::White());
    // The seed is shifted by one so that tips and splashes do not start from the same random seed.
    tip.Add<LoadingTipsUI>(texts, look.Seed + 1).SetParts(*tipLabel.Get<engine::Text>(), *tip.Get<engine::Image>());

    // The controller sits on the canvas rather than on the screen object, because it must keep
    // updating while the screen is inactive in order to show it again.
    auto& controller = canvas.Add<LoadingScreenController>(system, clock, console);
    controller.SetParts(screen.Object(), fill.Rect(), *label.Get<engine::Text>());
    return controller;
}

} // namespace QMX::Core
