/*
 * Bundles the engine services a map camera needs and steps them in a fixed frame order, so tests
 * can drive a camera without a running game. A test adds a camera, queues input and then calls
 * Frame, since queued events do nothing before that. The controllers get pointers to the rig's
 * members through Services, so the rig must outlive them and stay where it is.
 */
#pragma once
/// A map camera over a 640x360 screen whose right half is UI, stepped at a fixed 1/60 s.

#include "core/config/GameConfig.hpp"
#include "core/input/InputProbes.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "world/camera/CameraController.hpp"

namespace QMX::World::Testing {

struct CameraRig
{
    static constexpr float Dt = 1.0f / 60;
    static constexpr int Width = 640, Height = 360;

    engine::SceneManager scenes;
    engine::UiSystem ui;
    engine::Input input;
    // Initialised from `input`, as `events` is, so `input` has to stay declared before both.
    engine::InputInjector inject{input};
    engine::EventSystem events{input};
    engine::FrameClock frames;
    engine::SignalBus bus;
    engine::TweenManager tweens;
    Core::CameraConfig config;
    qmxtest::FakeProgress progress;
    // Points into `scenes`, which owns it; not valid after UnloadAll.
    engine::Scene* scene = nullptr;
    int zoomReports = 0;

    CameraRig()
    {
        progress.Unlock(Core::ProgressUnlockType::CameraDrag);
        progress.Unlock(Core::ProgressUnlockType::CameraZoom);
        // InputHelper and Screen hold static state shared by all tests in the process, so it is
        // set up here and reset again in the destructor.
        Core::InputHelper::ResetForTests();
        engine::Screen::SetSize(Width, Height);
        input.SetScreenSize(Width, Height);
        bus.Declare<Core::MapViewChanged>();
        scene = &scenes.CreateScene("Map");
        engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scenes.CreateScene("Ui"), "Canvas");
        // Anchored from x 0.5 to 1 at full height with no extra size, the button covers x from 320
        // to 640.
        canvas.AddButton("Panel", "UI", [] {}).Anchors({0.5f, 0}, {1, 1}).Size({0, 0}).Position({0, 0});
    }
    ~CameraRig()
    {
        // `scenes` is declared first and so destroyed last. Unloading here removes the controllers
        // while the bus, input and clock they point to still exist.
        scenes.UnloadAll();
        Core::InputHelper::ResetForTests();
    }

    MapCameraServices Services()
    {
        MapCameraServices s;
        s.Input = &input;
        s.Events = &events;
        s.Frames = &frames;
        s.Bus = &bus;
        s.Config = &config;
        s.Progress = &progress;
        s.ZoomInputReported = [this] { ++zoomReports; };
        return s;
    }

    /// A perspective camera at (x, y, z), tilted `tiltDeg` about its x axis.
    PerspectiveCameraController& AddCamera(engine::Vec3 at = {0, 0, -60}, float tiltDeg = 0, float fov = 60)
    {
        engine::SceneObject& o = scene->CreateObject("Main Camera");
        o.Transform().SetPosition(at);
        o.Transform().SetLocalEulerAngles({tiltDeg, 0, 0});
        o.AddComponent<engine::Camera>().FieldOfView = fov;
        return o.AddComponent<PerspectiveCameraController>(Services());
    }

    OrthoCameraController& AddOrthoCamera(engine::Vec3 at = {0, 0, -60}, float size = 10)
    {
        engine::SceneObject& o = scene->CreateObject("Ortho Camera");
        o.Transform().SetPosition(at);
        auto& camera = o.AddComponent<engine::Camera>();
        camera.Orthographic = true;
        camera.OrthographicSize = size;
        return o.AddComponent<OrthoCameraController>(Services());
    }

    void Frame(int count = 1, float dt = Dt)
    {
        // The clock advances before the events read its time. Tweens run after the late update, so
        // what they move is first seen by the scene updates of the next frame.
        for (int i = 0; i < count; ++i) {
            frames.Advance(dt);
            input.BeginFrame();
            ui.Update(dt);
            events.Process(frames.Time());
            scenes.Update();
            scenes.LateUpdate();
            tweens.Update(dt, dt);
            scenes.EndOfFrame();
        }
    }

    void Mouse(engine::InputEvent::Kind kind, engine::Vec2 at)
    {
        engine::InputEvent e;
        e.Type = kind;
        e.Position = at;
        input.Queue(e);
    }
};

} // namespace QMX::World::Testing
