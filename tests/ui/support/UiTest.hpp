#pragma once
// A 2560x1440 overlay canvas with injected input, the event system, tweens and a frame clock, so tests drive
// widgets as a player would and read what they show.

#include <string>

#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiFixture.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::UI::test {

struct UiTest : engine::test::UiFixture
{
    engine::Input input;
    engine::InputInjector inject{input};
    engine::EventSystem events{input};
    engine::TweenManager tweens;
    engine::FrameClock clock;
    std::function<void()> onTick; // services that tick each frame
    engine::Container container;  // what components inject: the tweens, and what a test binds

    UiTest()
    {
        input.SetScreenSize(2560, 1440);
        container.BindInstance<engine::TweenManager>(tweens);
        scenes.ActiveScene().SetContainer(&container);
    }
    // Objects go before the tweens and services they may still use when destroyed.
    ~UiTest() override { scenes.UnloadAll(); }

    /// Frames of the given length: input, ticks, events, updates, tweens, layout.
    void Step(int frames = 1, double dt = 1.0 / 60)
    {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(dt);
            input.BeginFrame();
            if (onTick) onTick();
            ui.Update(static_cast<float>(dt));
            events.Process(clock.UnscaledTime());
            scenes.Update();
            scenes.LateUpdate();
            tweens.Update(static_cast<float>(dt), static_cast<float>(dt));
            scenes.EndOfFrame();
        }
        ui.Update(0);
    }
    void Seconds(double s, double dt = 1.0 / 60) { Step(static_cast<int>(s / dt + 0.5), dt); }
    engine::Vec2 Centre(engine::RectTransform& rt)
    {
        ui.Update(0);
        const engine::Rect r = rt.ScreenRect();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
    /// Presses or releases the mouse at a point, in the next frame.
    void Pointer(engine::InputEvent::Kind kind, engine::Vec2 at)
    {
        engine::InputEvent e;
        e.Type = kind;
        e.Position = at;
        input.Queue(e, 0);
    }
    /// A window pops in when it opens: frames run until the one holding the object stands at its size, as a
    /// player waits to see what to press.
    void WaitForPop(const engine::SceneObject& target)
    {
        const auto popping = [&target] {
            for (const engine::SceneObject* o = &target; o; o = o->Parent())
                if (const auto* pop = o->GetComponent<PopupWindowAnimation>(); pop && pop->IsPopping()) return true;
            return false;
        };
        for (int i = 0; i < 120 && popping(); ++i)
            Step();
    }
    void PointerDown(engine::SceneObject& target)
    {
        WaitForPop(target);
        const engine::Vec2 at = Centre(*target.GetComponent<engine::RectTransform>());
        Pointer(engine::InputEvent::Kind::MouseMove, at);
        Pointer(engine::InputEvent::Kind::MouseDown, at);
        Step();
    }
    void PointerUp(engine::SceneObject& target)
    {
        Pointer(engine::InputEvent::Kind::MouseUp, Centre(*target.GetComponent<engine::RectTransform>()));
        Step();
    }
    /// Taps the centre of an object's rectangle (once its window has popped in) and runs the frames the tap takes.
    void Tap(engine::SceneObject& target)
    {
        WaitForPop(target);
        inject.Tap(Centre(*target.GetComponent<engine::RectTransform>()));
        Step(3);
    }
    /// The object named by a path under a root ("Panel/Confirm"), or null.
    static engine::SceneObject* Find(engine::SceneObject& root, const std::string& path)
    {
        engine::SceneObject* at = &root;
        size_t start = 0;
        while (at && start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            engine::SceneObject* next = nullptr;
            for (engine::SceneObject& child : at->Children())
                if (child.Name() == part && !child.IsDestroying()) next = &child;
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }
    static std::string TextOf(engine::SceneObject& root, const std::string& path)
    {
        engine::SceneObject* o = Find(root, path);
        if (!o) return "<none>";
        auto* t = o->GetComponent<engine::Text>();
        return t ? t->GetText() : "<no text>";
    }
};

} // namespace QMX::UI::test
