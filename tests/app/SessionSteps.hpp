#pragma once
// Steps an in-process game session until what a test waits for has happened.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"

namespace apptest {

/// Whether the program tests skip the lessons of a new game, as a developer does with "tutskip" in the console:
/// only the tests that play the lessons themselves keep them.
inline bool& SkipsLessons()
{
    static bool skips = true;
    return skips;
}

/// Keeps the lessons for a test that plays them, and gives the next test of the process the skip back.
struct KeepLessons
{
    KeepLessons() : before_(SkipsLessons()) { SkipsLessons() = false; }
    ~KeepLessons() { SkipsLessons() = before_; }
    KeepLessons(const KeepLessons&) = delete;
    KeepLessons& operator=(const KeepLessons&) = delete;

private:
    bool before_;
};

/// "tutskip" once a lesson runs, for the tests whose subject is not the lessons.
inline void SkipLessonsIfAsked(QMX::App::GameSession& game)
{
    if (!SkipsLessons()) return;
    engine::Scene* scene = game.Scenes().GetSceneByName("MainScene");
    engine::Container* container = scene ? scene->GetContainer() : nullptr;
    const auto* tutorial = container ? container->TryGet<QMX::Core::ITutorialState>() : nullptr;
    if (!tutorial || !tutorial->CurrentTutorial()) return;
    game.Project().Get<engine::ConsoleRegistry>().Execute("tutskip");
}

/// Runs frames until the condition holds; false when it did not within `seconds` of real time (the session
/// runs on the real clocks).
inline bool RunUntil(QMX::App::GameSession& game, const std::function<bool()>& condition, double seconds = 90)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        SkipLessonsIfAsked(game);
        if (condition()) return true;
        game.RunFrame();
    }
    return condition();
}

/// Starts the session and runs it until the game is loaded and the loading screen has gone.
inline bool StartAndWaitUntilPlayable(QMX::App::GameSession& game)
{
    game.Start();
    bool ready = false;
    engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
        [&](const QMX::Core::GameReadySignal&) { ready = true; });
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    return RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen(); });
}

/// Settings of a player who has accepted the terms, so that no prompt waits for a press.
inline void AcceptTerms(const std::filesystem::path& dataDir)
{
    std::ofstream(dataDir / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
}

/// The same player, who chose high quality in the settings: the woods' spacing follows the quality, and the
/// device check would otherwise pick one by how busy the machine is.
inline void AcceptTermsAtHighQuality(const std::filesystem::path& dataDir)
{
    std::ofstream(dataDir / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2},"video_quality":{"type":"int","value":3},)"
        << R"("video_autoassign_done":{"type":"int","value":1}},"version":1})";
}

} // namespace apptest

// What the tests that tap the UI use.
#include <string>
#include <vector>

#include "engine/input/InputInjector.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace apptest {

/// An object's names from the root down, as a failure names what it found.
inline std::string PathOf(const engine::SceneObject& object)
{
    std::string path = object.Name();
    for (const engine::SceneObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

/// What of the interface a tap at that point reaches first, or null where the tap would fall through to the map.
inline const engine::SceneObject* FrontUiAt(QMX::App::GameSession& game, engine::Vec2 at)
{
    engine::PointerEventData probe;
    probe.Position = at;
    std::vector<engine::RaycastResult> hits;
    game.Project().Get<engine::EventSystem>().RaycastAll(probe, hits);
    for (const engine::RaycastResult& hit : hits)
        if (hit.IsValid()) return hit.IsUi ? hit.Object.Get() : nullptr;
    return nullptr;
}

/// The active UI element of that name somewhere below an object named `under`, or null.
inline engine::SceneObject* FindActiveUnder(QMX::App::GameSession& game, const std::string& name,
                                            const std::string& under)
{
    for (engine::RectTransform* rect : game.Scenes().FindObjectsOfType<engine::RectTransform>(false)) {
        if (rect->Object().Name() != name || !rect->Object().ActiveInHierarchy() || rect->Object().IsDestroying())
            continue;
        for (const engine::SceneObject* o = &rect->Object(); o; o = o->Parent())
            if (o->Name() == under) return &rect->Object();
    }
    return nullptr;
}

/// The camera that draws the map.
inline engine::Camera* MainCamera(QMX::App::GameSession& game)
{
    for (engine::Camera* camera : game.Scenes().FindObjectsOfType<engine::Camera>(false))
        if (camera->Object().Tag() == "MainCamera") return camera;
    return nullptr;
}

/// Waits until what `sample` reads has stayed the same for ten frames (a slide, a zoom or a glide plays out);
/// false when it was still moving after the seconds.
template <class Sample> bool Settles(QMX::App::GameSession& game, Sample sample, double seconds = 20)
{
    auto last = sample();
    int still = 0;
    return RunUntil(
        game,
        [&] {
            const auto now = sample();
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 10;
        },
        seconds);
}

/// Waits until the map camera has stood still for a few frames (a centring, a zoom or a glide plays out).
inline void SettleCamera(QMX::App::GameSession& game)
{
    if (engine::Camera* camera = MainCamera(game))
        Settles(game, [camera] { return camera->Object().Transform().Position(); });
}

/// Neither the loading screen nor the cover of a first start's device check is over the picture any more.
inline bool CoversGone(QMX::App::GameSession& game)
{
    return !FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") &&
           !FindActiveUnder(game, "BenchmarkCover", "BenchmarkCanvas");
}

/// Whether the screen shows `element` whole within `frame` (a card of a strip within the strip's display): not
/// while it lies beyond the strip's ends.
inline bool ShownWithin(const engine::SceneObject& element, const engine::SceneObject& frame)
{
    const engine::Rect r = QMX::UI::SeenRect(*element.GetComponent<engine::RectTransform>());
    const engine::Rect f = frame.GetComponent<engine::RectTransform>()->ScreenRect();
    return r.Width > 1 && r.X >= f.X && r.X + r.Width <= f.X + f.Width;
}

/// Once the element shows and has stopped moving (windows pop and modes slide in), the mouse comes to rest on its
/// middle and clicks it, as a player's would; false when the element went away first.
inline bool TapUi(QMX::App::GameSession& game, engine::InputInjector& pointer, engine::SceneObject& target)
{
    const engine::Ref<engine::SceneObject> alive(&target);
    auto* rect = target.GetComponent<engine::RectTransform>();
    engine::Rect r = QMX::UI::SeenRect(*rect);
    for (int i = 0; i < 120; ++i) {
        game.RunFrame();
        if (!alive) return false;
        const engine::Rect now = QMX::UI::SeenRect(*rect);
        const bool still = now.X == r.X && now.Y == r.Y && now.Width == r.Width && now.Height == r.Height &&
                           now.Width > 0 && now.Height > 0;
        r = now;
        if (still) break;
    }
    const engine::Vec2 middle{r.X + r.Width / 2, r.Y + r.Height / 2};
    pointer.MoveMouse(middle);
    for (int i = 0; i < 2; ++i)
        game.RunFrame();
    pointer.Tap(middle);
    for (int i = 0; i < 4; ++i)
        game.RunFrame();
    return true;
}

/// A pause a person makes: frames at the window's rate for that long on the wall clock. The wall time lets the
/// game's real-time delays (a window's short input block) run out; the paced frames keep the game's own time to
/// the same length, where unpaced frames on a fast machine would finish a construction within the pause.
inline void Pause(QMX::App::GameSession& game, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto at = [start = Clock::now()](double after) {
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after));
    };
    const Clock::time_point end = at(seconds);
    for (int frame = 1; Clock::now() < end; ++frame) {
        SkipLessonsIfAsked(game);
        game.RunFrame();
        std::this_thread::sleep_until(std::min(end, at(frame / 60.0)));
    }
}

/// A window fades in before it takes taps.
inline void LetTheWindowFadeIn(QMX::App::GameSession& game)
{
    Pause(game, 0.6);
}

/// Waits for the active element of that name under an object named `under`, lets its window fade in, and taps
/// it; false when it did not come within the seconds or went away.
inline bool TapWhenShown(QMX::App::GameSession& game, engine::InputInjector& pointer, const std::string& name,
                         const std::string& under, double seconds = 15)
{
    engine::SceneObject* target = nullptr;
    if (!RunUntil(
            game, [&] { return (target = FindActiveUnder(game, name, under)) != nullptr; }, seconds))
        return false;
    LetTheWindowFadeIn(game);
    if (!(target = FindActiveUnder(game, name, under))) return false;
    TapUi(game, pointer, *target);
    for (int i = 0; i < 3; ++i)
        game.RunFrame();
    return true;
}

/// Texts on screen that lost lines to their rectangle when the frame was last drawn (a name cut short, an
/// icon not drawn at all), by path.
inline std::vector<std::string> CutTextsNow(QMX::App::GameSession& game)
{
    std::vector<std::string> cut;
    for (engine::Text* text : game.Scenes().FindObjectsOfType<engine::Text>())
        if (text->IsActiveAndEnabled() && !text->GetText().empty() &&
            text->LastLayout().VisibleLines < text->LastLayout().Lines) {
            cut.push_back(
                PathOf(text->Object()) + " \"" + text->GetText() + "\" (" +
                std::to_string(text->LastLayout().VisibleLines) + " of " + std::to_string(text->LastLayout().Lines) +
                " lines in " +
                std::to_string(static_cast<int>(text->GetComponent<engine::RectTransform>()->GetRect().Width)) +
                " wide)");
        }
    return cut;
}

/// The texts still cut short once the screen has settled: a window that is still growing in lays its texts out
/// in a smaller rectangle for a frame or two, and on a busy machine those frames are the ones looked at.
inline std::vector<std::string> CutTexts(QMX::App::GameSession& game)
{
    std::vector<std::string> cut = CutTextsNow(game);
    for (int frame = 0; frame < 60 && !cut.empty(); ++frame) {
        game.RunFrame();
        cut = CutTextsNow(game);
    }
    return cut;
}

} // namespace apptest

#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"

namespace apptest {

/// Starts the session, enters a region through the console once the map is up, and waits until its
/// headquarters stand and nothing covers the screen; the headquarters, or null when that did not happen.
inline QMX::MapObjects::Building* EnterRegion(QMX::App::GameSession& game, int32_t regionId)
{
    game.Start();
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    if (!RunUntil(game,
                  [&] { return !loading.ShouldShowLoadingScreen() && game.Scenes().GetSceneByName("MainScene"); }))
        return nullptr;
    game.Project().Get<engine::ConsoleRegistry>().Execute("region " + std::to_string(regionId));
    QMX::MapObjects::Building* hq = nullptr;
    if (!RunUntil(game, [&] {
            auto* system = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
            hq = system ? system->MainRegionAccessBuilding() : nullptr;
            return hq && !loading.ShouldShowLoadingScreen();
        }))
        return nullptr;
    // The loading screen lingers a moment after the region is built, and a first start checks the device.
    if (!RunUntil(game, [&] { return CoversGone(game); })) return nullptr;
    return hq;
}

} // namespace apptest

#include "economy/orders/ProductOrder.hpp"
#include "mapobjects/cities/City.hpp"

namespace apptest {

/// A city's order not yet ready to claim, once one shows (the last the scene lists); null when none came.
inline QMX::Economy::ProductOrder* OpenCityOrder(QMX::App::GameSession& game)
{
    QMX::Economy::ProductOrder* order = nullptr;
    RunUntil(game, [&] {
        for (auto* o : game.Scenes().FindObjectsOfType<QMX::Economy::ProductOrder>(true))
            if (!o->IsDiscarded() && o->GetComponent<QMX::MapObjects::City>() &&
                o->CurrentOrderState() != QMX::Core::ProductOrderState::ReadyToClaim)
                order = o;
        return order != nullptr;
    });
    return order;
}

} // namespace apptest
