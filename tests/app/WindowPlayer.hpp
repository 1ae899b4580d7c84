#pragma once
/// A player at the game's window: looks at what the screen shows and uses the mouse and the Escape key (a developer
/// the console's keys too), as SDL events in the window's queue, for the program tests that play the game from its
/// window.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/camera/CameraController.hpp"

namespace apptest {

/// The player: looks at what the screen shows and uses the mouse and the Escape key, nothing else. Both reach the
/// game as a real mouse's and keyboard's do: as SDL events in the window's queue, in window points from its
/// top-left corner, which the window turns into the game's input at the start of the next frame.
class WindowPlayer
{
public:
    explicit WindowPlayer(QMX::App::GameSession& game) : game_(game) {}

    bool RunUntil(const std::function<bool()>& condition, double seconds = 90)
    {
        return apptest::RunUntil(game_, condition, seconds);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game_.RunFrame();
    }

    /// The live, active object named `name` (or ending in the path `name`) anywhere in the loaded scenes.
    engine::SceneObject* Shown(const std::string& name) const
    {
        for (engine::RectTransform* rect : game_.Scenes().FindObjectsOfType<engine::RectTransform>(false)) {
            engine::SceneObject& o = rect->Object();
            if (!o.ActiveInHierarchy() || o.IsDestroying()) continue;
            if (o.Name() == name || EndsWith(o, name)) return &o;
        }
        return nullptr;
    }
    /// The live, active `name` somewhere below an object named `ancestor`.
    engine::SceneObject* ShownUnder(const std::string& name, const std::string& ancestor) const
    {
        return apptest::FindActiveUnder(game_, name, ancestor);
    }
    bool TapUnder(const std::string& name, const std::string& ancestor, double seconds = 30)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil([&] { return (target = ShownUnder(name, ancestor)) != nullptr; }, seconds)) return false;
        return TapUi(*target);
    }
    /// Once `target` has stopped moving (windows and modes slide in), the mouse comes to rest on the middle of
    /// what it shows and clicks; false when it went away first.
    bool TapUi(engine::SceneObject& target)
    {
        const engine::Ref<engine::SceneObject> alive(&target);
        auto* rect = target.GetComponent<engine::RectTransform>();
        engine::Rect r = QMX::UI::SeenRect(*rect);
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            if (!alive) return false;
            const engine::Rect now = QMX::UI::SeenRect(*rect);
            const bool still = now.X == r.X && now.Y == r.Y && now.Width == r.Width && now.Height == r.Height;
            r = now;
            if (still) break;
        }
        Click({r.X + r.Width / 2, r.Y + r.Height / 2});
        return true;
    }
    /// Real time going by while the game runs, as a person waits for a window to come in.
    void Wait(int ms)
    {
        const auto from = std::chrono::steady_clock::now();
        RunUntil([&] { return std::chrono::steady_clock::now() - from > std::chrono::milliseconds(ms); }, 30);
    }
    /// Taps `name` below `ancestor` once it has shown for a moment: windows fade in before they take taps.
    bool TapSettledUnder(const std::string& name, const std::string& ancestor, double seconds = 20)
    {
        if (!RunUntil([&] { return ShownUnder(name, ancestor) != nullptr; }, seconds)) return false;
        Wait(600);
        engine::SceneObject* target = ShownUnder(name, ancestor);
        return target && TapUi(*target);
    }
    /// Taps what `name` shows once it is on screen; false when it never shows.
    bool Tap(const std::string& name, double seconds = 30)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil([&] { return (target = Shown(name)) != nullptr; }, seconds)) return false;
        return TapUi(*target);
    }
    /// Escape: the desktop's back button.
    void Back()
    {
        Key(SDL_KEYDOWN, SDLK_ESCAPE);
        Frames(1);
        Key(SDL_KEYUP, SDLK_ESCAPE);
        Frames(3);
    }
    /// A developer at the keyboard: the backquote opens the console, the line is typed and entered, and the
    /// backquote closes the console again.
    void TypeInConsole(const std::string& line)
    {
        Press(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE);
        // An event holds 31 bytes of text: a longer line comes as several, as typing does.
        for (std::size_t at = 0; at < line.size(); at += SDL_TEXTINPUTEVENT_TEXT_SIZE - 1) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = WindowId();
            std::snprintf(text.text.text, sizeof text.text.text, "%s",
                          line.substr(at, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1).c_str());
            Push(text);
        }
        Frames(3);
        Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
        Press(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE);
    }

    // The mouse, at screen points (pixels from the bottom-left, as the game counts them).
    void MoveTo(engine::Vec2 at, bool held = false)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        const auto [x, y] = WindowPoint(at);
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        Push(e);
    }
    void Button(bool down, engine::Vec2 at)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        const auto [x, y] = WindowPoint(at);
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void Click(engine::Vec2 at)
    {
        MoveTo(at);
        Frames(2);
        Button(true, at);
        Frames(1);
        Button(false, at);
        Frames(4);
    }
    /// Presses at `from` (for `pressed` frames before moving), moves in equal steps over `frames` frames to
    /// `to`, holds still there for `held` frames (so that the map does not glide on, or the crates follow) and lets
    /// go, then looks on for `after` frames.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 20, int pressed = 1, int held = 8, int after = 2)
    {
        MoveTo(from);
        Frames(2);
        Button(true, from);
        Frames(pressed);
        for (int i = 1; i <= frames; ++i) {
            MoveTo(engine::Vec2::Lerp(from, to, static_cast<float>(i) / frames), true);
            Frames(1);
        }
        Frames(held);
        Button(false, to);
        Frames(after);
    }
    /// Turns the wheel by whole notches, away from the player for positive ones.
    void Wheel(int notches)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = WindowId();
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(e);
        Frames(1);
    }

    bool HasWindow() const { return Window() != nullptr; }
    /// The name of the renderer that draws the window ("opengl", "software"), empty without one.
    std::string Renderer() const
    {
        SDL_Renderer* renderer = Window() ? SDL_GetRenderer(Window()) : nullptr;
        SDL_RendererInfo info{};
        return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
    }
    QMX::App::GameSession& Game() { return game_; }

    static engine::Vec2 Middle(engine::SceneObject& o)
    {
        const engine::Rect r = QMX::UI::SeenRect(*o.GetComponent<engine::RectTransform>());
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
    static engine::Vec2 ScreenCentre() { return {engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f}; }
    engine::Vec2 ScreenOf(engine::Vec3 world) const
    {
        const engine::Vec3 s = Camera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Vec3 GroundUnder(engine::Vec2 screen) const
    {
        return QMX::Core::Extensions::ScreenToWorldPointOnGroundZero(*Camera(), screen);
    }

    // The map camera, as far as the screen shows it: where it stands and how near it is.
    engine::Camera* Camera() const { return MainCamera(game_); }
    engine::Vec3 CameraAt() const { return Camera()->Object().Transform().Position(); }
    QMX::World::PerspectiveCameraController& MapCamera() const
    {
        return *Camera()->Object().GetComponent<QMX::World::PerspectiveCameraController>();
    }
    double Zoom() const { return MapCamera().CurrentZoomFactor(); }
    /// Waits until the camera has stood still for a few frames (a centring or a zoom plays out).
    void Settle() { SettleCamera(game_); }

    /// A point of the map near `near` over which nothing of the HUD is drawn, as a person picks a free spot to
    /// press on; the mouse rests there.
    engine::Vec2 FreeSpotNear(engine::Vec2 near)
    {
        const auto& events = game_.Project().Get<engine::EventSystem>();
        for (float radius : {0.0f, 80.0f, 160.0f, 240.0f})
            for (int k = 0; k < (radius == 0 ? 1 : 8); ++k) {
                const float a = 2 * std::numbers::pi_v<float> * k / 8;
                const engine::Vec2 at{near.x + radius * std::cos(a), near.y + radius * std::sin(a)};
                if (at.x < 100 || at.y < 100 || at.x > engine::Screen::Width() - 100 ||
                    at.y > engine::Screen::Height() - 100)
                    continue;
                MoveTo(at);
                Frames(2);
                if (!events.IsPointerOverGameObject()) return at;
            }
        ADD_FAILURE() << "the HUD covers the map all round " << near.x << "," << near.y;
        return near;
    }

    /// Drags the map by `by` pixels from a free spot; the ground under the mouse must follow it.
    void PanBy(engine::Vec2 by, const std::string& where)
    {
        const engine::Vec2 from = FreeSpotNear(ScreenCentre() - by * 0.5f);
        const engine::Vec3 grabbed = GroundUnder(from);
        const engine::Vec3 before = CameraAt();
        Drag(from, from + by);
        Settle();
        EXPECT_NE(CameraAt(), before) << where << ": the drag moved the camera";
        const engine::Vec2 moved = ScreenOf(grabbed) - from;
        const float along = (moved.x * by.x + moved.y * by.y) / by.SqrLength();
        EXPECT_GT(along, 0.7f) << where << ": the map follows the mouse (" << moved.x << "," << moved.y << ")";
        EXPECT_LT(along, 1.3f) << where << ": and stops with it (" << moved.x << "," << moved.y << ")";
    }
    void WheelBy(int notches, const std::string& where)
    {
        FreeSpotNear(ScreenCentre());
        const double before = Zoom();
        Wheel(notches);
        Settle();
        if (notches > 0)
            EXPECT_GT(Zoom(), before) << where << ": the wheel zooms in";
        else
            EXPECT_LT(Zoom(), before) << where << ": the wheel zooms out";
    }
    void ZoomButton(const std::string& name, const std::string& where)
    {
        const double before = Zoom();
        ASSERT_TRUE(Tap("ZoomButtons/" + name, 5)) << where << ": " << name << " is on screen";
        Settle();
        if (name == "ZoomIn")
            EXPECT_GT(Zoom(), before) << where << ": ➕ zooms in";
        else
            EXPECT_LT(Zoom(), before) << where << ": ➖ zooms out";
    }
    /// The button `name` takes the camera to `world`: it ends in the middle of the screen.
    void CentringButton(const std::string& name, engine::Vec3 world, const std::string& where)
    {
        PanBy({-250, 120}, where + ", away before " + name);
        const engine::Vec3 before = CameraAt();
        ASSERT_TRUE(Tap(name, 5)) << where << ": " << name << " is on screen";
        Settle();
        EXPECT_NE(CameraAt(), before) << where << ": " << name << " moved the camera";
        const engine::Vec2 off = ScreenOf(world) - ScreenCentre();
        EXPECT_LT(std::sqrt(off.SqrLength()), 20) << where << ": " << name << " centres on its target";
    }

    /// Drags the map until `world` is in the middle of the screen, as a player does before tapping it; every drag
    /// moves the map, or the map stands at its edge with the place on screen. A place the map's edge keeps under the
    /// HUD is brought out by zooming out, as a person does.
    bool BringIntoView(engine::Vec3 world)
    {
        const auto onScreen = [](engine::Vec2 at, float margin) {
            return at.x > margin && at.y > margin && at.x < engine::Screen::Width() - margin &&
                   at.y < engine::Screen::Height() - margin;
        };
        for (int attempt = 0; attempt < 8; ++attempt) {
            engine::Vec2 d = ScreenCentre() - ScreenOf(world);
            const float length = std::sqrt(d.SqrLength());
            if (length < 40) return true;
            if (length > 400) d = d * (400 / length);
            const engine::Vec2 from = FreeSpotNear(ScreenCentre() - d * 0.5f);
            const engine::Vec3 before = CameraAt();
            Drag(from, from + d);
            Settle();
            if (CameraAt() != before) continue;
            const engine::Vec2 at = ScreenOf(world);
            const bool atEdge = AtPanLimit();
            if (!atEdge || !onScreen(at, 150)) {
                ADD_FAILURE() << "a drag of " << d.x << "," << d.y << " did not move the camera"
                              << (atEdge ? " (at the map's edge)" : "") << "; the place is at " << at.x << "," << at.y;
                return false;
            }
            if (Uncovered(at)) return true;
            FreeSpotNear(ScreenCentre());
            Wheel(-1);
            Settle();
        }
        const engine::Vec2 at = ScreenOf(world);
        // Short of the middle but on screen (a city near the map's edge, or the drags of a loaded machine glide
        // on): a person taps it where it is, if the HUD does not cover it.
        if (onScreen(at, 40) && Uncovered(at)) return true;
        ADD_FAILURE() << "eight drags left the place at " << at.x << "," << at.y << ", under "
                      << (FrontUiAt(game_, at) ? PathOf(*FrontUiAt(game_, at)) : "nothing");
        return false;
    }
    /// Whether a tap there reaches the map: the mouse rests there and nothing of the interface is under it.
    bool Uncovered(engine::Vec2 at)
    {
        MoveTo(at);
        Frames(2);
        return !game_.Project().Get<engine::EventSystem>().IsPointerOverGameObject();
    }
    bool TapWorld(engine::Vec3 world)
    {
        // The first start's device check covers the screen for a few seconds.
        RunUntil([&] { return CoversGone(game_); });
        if (!BringIntoView(world)) return false;
        Click(ScreenOf(world));
        return true;
    }

    std::string TextOf(const std::string& name) const
    {
        engine::SceneObject* o = Shown(name);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string("<" + name + " not shown>");
    }
    /// Writes what the screen shows, as `--screenshot` does, into `folder`; a copy goes to the folder that
    /// QMX_FIRST_HOUR_PICTURES names, if any (the README's pictures come from there). A picture of the game in
    /// another language than English has the language's code after its name.
    std::filesystem::path Picture(const std::filesystem::path& folder, const std::string& name)
    {
        const std::string& locale = game_.Project().Get<engine::Localization>().CurrentLocale();
        const std::filesystem::path file = folder / (name + (locale == "en" ? "" : "-" + locale) + ".png");
        game_.SaveScreenshot(file);
        if (const char* keep = std::getenv("QMX_FIRST_HOUR_PICTURES"))
            std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        return file;
    }
    std::vector<std::string> CutTexts() const { return apptest::CutTexts(game_); }
    template <class T> T* Find() const { return game_.Scenes().FindObjectOfType<T>(); }
    template <class T> std::vector<T*> All() const { return game_.Scenes().FindObjectsOfType<T>(false); }

private:
    static bool EndsWith(const engine::SceneObject& object, const std::string& path)
    {
        const engine::SceneObject* o = &object;
        std::string rest = path;
        while (o && !rest.empty()) {
            const std::size_t slash = rest.rfind('/');
            const std::string last = slash == std::string::npos ? rest : rest.substr(slash + 1);
            if (o->Name() != last) return false;
            rest = slash == std::string::npos ? std::string() : rest.substr(0, slash);
            o = o->Parent();
        }
        return rest.empty();
    }
    bool AtPanLimit() const
    {
        const QMX::World::PerspectiveCameraController& c = MapCamera();
        const engine::Vec3 p = CameraAt();
        const engine::Vec2 left = c.CameraPanLimitsLeftCorner(), right = c.CameraPanLimitsRightCorner();
        const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        return near(p.x, left.x) || near(p.x, right.x) || near(p.y, left.y) || near(p.y, right.y);
    }
    SDL_Window* Window() const
    {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    Uint32 WindowId() const { return SDL_GetWindowID(Window()); }
    /// Window points from the top-left, as SDL reports a mouse.
    std::pair<int, int> WindowPoint(engine::Vec2 screen) const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(Window(), &w, &h);
        const float sx = static_cast<float>(w) / engine::Screen::Width();
        const float sy = static_cast<float>(h) / engine::Screen::Height();
        return {static_cast<int>(std::lround(screen.x * sx)),
                static_cast<int>(std::lround((engine::Screen::Height() - screen.y) * sy))};
    }
    void Press(SDL_Keycode key, SDL_Scancode code)
    {
        Key(SDL_KEYDOWN, key, code);
        Frames(2);
        Key(SDL_KEYUP, key, code);
        Frames(2);
    }
    void Key(Uint32 type, SDL_Keycode key, SDL_Scancode code = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = WindowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = code;
        Push(e);
    }
    static void Push(SDL_Event& e)
    {
        if (SDL_PushEvent(&e) < 0) ADD_FAILURE() << "SDL refused the event: " << SDL_GetError();
    }

    QMX::App::GameSession& game_;
};

} // namespace apptest
