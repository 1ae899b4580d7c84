/*
 * Gives tests a ready container from which any step script can be made and run alone. Scripts
 * resolve their services from it and act on the fakes, which either keep a plain value to read
 * back or write a line to a log. Signals go over one bus, and the rig subscribes to the tutorial
 * trigger so that tests can count what a script fired. The lookup starts out with nothing in it,
 * and a test fills in just the objects its script needs. The rig has to outlive the scripts made
 * from it.
 */
#pragma once

/// What step scripts are made with in tests: a container with every service they ask for, the camera, dialog,
/// pointers and HUD as recording fakes, and a lookup that hands them the real objects a test builds.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/HudRequestSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "support/fakes/FakeMapCamera.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "ui/support/SilentAudio.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace tuttest {

using namespace QMX;

using FakeCamera = qmxtest::FakeMapCamera;

/// "show 1", "move 0", "instruction <text>".
struct FakeDialog final : Guidance::ITutorialDialogControl
{
    std::vector<std::string> Log;
    void ShowHideDialog(bool show) override { Log.push_back("show " + std::to_string(show)); }
    void MoveDialog(Core::TutorialWindowPosition position) override
    {
        // The position is logged as its enum number, so renumbering the enum changes the text that
        // tests compare with.
        Log.push_back("move " + std::to_string(static_cast<int>(position)));
    }
    void UpdateInstruction(const std::string& text) override { Log.push_back("instruction " + text); }
};

/// "lead <x> <y>", "hide <id>".
struct FakePointers final : Guidance::IObjectPointerSystem
{
    std::vector<std::string> Log;
    int Next = 0;
    // Reports that no pointer could be spawned for the object, and leaves nothing in the log, so a
    // test cannot see this call.
    bool SpawnPointerForPointableObject(Core::PointableObjectId) override { return false; }
    std::string SpawnPointerRaw(engine::Transform&, Core::PointablePointerType, bool) override { return {}; }
    std::string SpawnTransformLeadingToPointPointer(engine::Transform&, bool, engine::Vec3 point, bool) override
    {
        // The cast drops the fraction towards zero, so a point at 12.9, -3.5 is logged as "lead 12
        // -3". The z value is not logged.
        Log.push_back("lead " + std::to_string(static_cast<int>(point.x)) + " " +
                      std::to_string(static_cast<int>(point.y)));
        // Ids run P0, P1, P2 and so on, so a later "hide P0" in the log can be matched to the
        // first pointer that was spawned.
        return "P" + std::to_string(Next++);
    }
    void HidePointer(const std::string& id) override { Log.push_back("hide " + id); }
    void HideAllPointers() override {}
};

// The test sets the state and the view by hand and independently of each other. By default the HUD
// claims to be in the map view while there is no active view object, so scripts must not conclude
// one from the other.
struct FakeHud final : Hud::IHud
{
    Hud::HUDViewState State = Hud::HUDViewState::MapView;
    Hud::HUDViewBase* View = nullptr;
    Hud::HUDViewState CurrentHUDViewState() const override { return State; }
    Hud::HUDViewBase* CurrentActiveHudView() const override { return View; }
};

/// The objects a test built; the scene side reads the test's scenes.
struct TestLookup final : Guidance::ITutorialGameLookup
{
    World::IWorld* WorldValue = nullptr;
    Guidance::CurrentRegionSystems Region;
    Transport::VehicleSystem* Planes = nullptr;
    engine::Camera* Camera = nullptr;
    // While this stays null, the scene queries below answer with null or an empty result. Once it
    // is set they run the same helper functions over the test's scenes, so the search itself is
    // not faked.
    const engine::SceneManager* Scenes = nullptr;

    World::IWorld* World() const override { return WorldValue; }
    Guidance::CurrentRegionSystems CurrentRegion() const override { return Region; }
    Transport::VehicleSystem* GlobalVehicles() const override { return Planes; }
    engine::Camera* MainCamera() const override { return Camera; }
    Hud::VehicleSelectorUI* VehicleSelector() const override
    {
        return Scenes ? Guidance::FirstVehicleSelector(*Scenes) : nullptr;
    }
    std::vector<World::WorldMapInput*> WorldMapInputs() const override
    {
        return Scenes ? Guidance::ActiveSceneWorldMapInputs(*Scenes) : std::vector<World::WorldMapInput*>{};
    }
    std::vector<engine::ScrollRect*> ScrollViewsOf(const std::string& name) const override
    {
        return Scenes ? Guidance::SceneScrollViews(*Scenes, name) : std::vector<engine::ScrollRect*>{};
    }
    std::string ActiveSceneName() const override
    {
        // The order of the checks matters: the active scene is only asked for once the manager is
        // known to exist and to have one.
        return Scenes && Scenes->HasActiveScene() ? Scenes->ActiveScene().Name() : std::string();
    }
};

/// The scripts' container; `bus` is a fixture's own when it has one, else the rig's.
struct ScriptRig
{
    engine::SignalBus ownBus;
    // May refer to the member above, which is why that one is declared first. With an outside bus
    // the rig's own stays idle.
    engine::SignalBus& bus;
    engine::Container container;
    engine::TweenManager tweens;
    engine::Localization texts;
    FakeCamera camera;
    FakeDialog dialog;
    FakePointers pointers;
    FakeHud hud;
    TestLookup lookup;
    qmxtest::FakeWallet wallet;
    qmxtest::FakePremiumShop premium;
    UI::test::SilentAudio audio;
    std::vector<Core::TutorialTrigger> triggers;
    // Declared last so that it is destroyed first: the handler writes to the trigger list through
    // the rig's address and must be gone before the list is. For the same reason a rig must not be
    // moved or copied once built.
    engine::Subscription onTrigger;

    explicit ScriptRig(engine::SignalBus* external = nullptr) : bus(external ? *external : ownBus)
    {
        // An outside bus may already carry some of these signals, so each is declared only if it
        // is not there yet. All of this comes before the subscription below.
        if (!bus.IsDeclared<Core::FireTutorialTriggerSignal>()) bus.Declare<Core::FireTutorialTriggerSignal>(true);
        if (!bus.IsDeclared<Core::StartMapViewSignal>()) bus.Declare<Core::StartMapViewSignal>(true);
        // Vehicles and regions a test makes say they became pointable; the tutorial's engine is not here to hear.
        if (!bus.IsDeclared<Core::PointableObjectSpawnedSignal>())
            bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        onTrigger =
            bus.Subscribe<Core::FireTutorialTriggerSignal>([this](const auto& s) { triggers.push_back(s.Trigger); });
        texts.AddEntry("en", "TutorialDialogs", "BeetrootStockpilingMissionInstruction1",
                       "Stock up beetroots: {0}/{1}");
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::TweenManager>(tweens);
        container.BindInstance<engine::Localization>(texts);
        container.BindInstance<World::IMapCameraController>(camera);
        container.BindInstance<Guidance::ITutorialDialogControl>(dialog);
        container.BindInstance<Guidance::IObjectPointerSystem>(pointers);
        container.BindInstance<Hud::IHud>(hud);
        container.BindInstance<Guidance::ITutorialGameLookup>(lookup);
        container.BindInstance<Economy::ICurrencyManipulation>(wallet);
        container.BindInstance<Core::IPremiumShopSystem>(premium);
        container.BindInstance<UI::IAudioEmission>(audio);
    }

    std::unique_ptr<Guidance::ITutorialScript> Make(Guidance::TutorialScript script)
    {
        // The library lives only for this call. What it returns belongs to the caller and may not
        // lean on the library afterwards.
        return Guidance::TutorialScriptsLibrary(container).GetScript(script);
    }
    /// Started, as the engine starts a part's scripts.
    std::unique_ptr<Guidance::ITutorialScript> Start(Guidance::TutorialScript script)
    {
        // OnEnd is left to the caller. A test that drops the result without calling it skips
        // whatever the script undoes there, such as releasing the camera lock.
        auto made = Make(script);
        made->OnStart();
        return made;
    }
    int Fired(Core::TutorialTrigger trigger) const
    {
        int n = 0;
        // The comparison adds 1 or 0, so every firing since the rig was built counts. Triggers [A,
        // B, A] give 2 for A.
        for (Core::TutorialTrigger t : triggers)
            n += t == trigger;
        return n;
    }
};

} // namespace tuttest
