/*
 * Drives the tutorial engine from signals alone and lets a test read back what it did as plain
 * text lines. The window, selectables, pointers and scripts share a single list, so one comparison
 * covers both the calls and their order across those fakes; analytics are collected apart from it.
 * A test first adds definitions, then calls Start(), then fires triggers through the bus and
 * compares the lines taken after each step. The fakes hold references to the kit's list, and the
 * engine is handed references to the kit's members, so the kit has to outlive them and stay at one
 * address.
 */
#pragma once

/// The tutorial engine on fakes of what it shows and runs, each writing what it was asked into one journal,
/// with a real signal bus and the shared progress and clock fakes.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tutorial/TutorialDefinition.hpp"
#include "guidance/tutorial/TutorialDefinitions.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "guidance/tutorial/TutorialSystem.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakePersistence.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace QMX::Guidance::Testing {

using Journal = std::vector<std::string>;

// Stands in for the dialog window and counts itself: the constructor raises the factory's counter
// and the destructor lowers it. A test can therefore tell whether the engine has let go of a
// window, which the journal alone does not show.
struct FakeWindow final : ITutorialDialogWindow
{
    FakeWindow(Journal& journal, int& live) : journal_(journal), live_(live) { ++live_; }
    ~FakeWindow() override { --live_; }
    // Only the part's name is written, so a wrong character or text in the part would not show up
    // in this line.
    void DisplayDialog(const TutorialPart& part) override { journal_.push_back("window.Display " + part.Name); }
    void PositionWindow(Core::TutorialWindowPosition position) override
    {
        journal_.push_back("window.Position " + std::string(Core::EnumName(position)));
    }
    void UnmaskElement(engine::SceneObject& element, bool animate) override
    {
        // The suffix tells an animated unmasking from an immediate one: an element named "Card"
        // gives "window.Unmask Card animated" or "window.Unmask Card".
        journal_.push_back("window.Unmask " + element.Name() + (animate ? " animated" : ""));
    }
    void EndUnmasking() override { journal_.push_back("window.EndUnmasking"); }
    void UpdateInstructionLabel(const std::string& text) override { journal_.push_back("window.Instruction " + text); }
    void ShowHideDialogWindow(bool show) override { journal_.push_back(show ? "window.Show" : "window.Hide"); }
    void FinishDialog() override { journal_.push_back("window.Finish"); }

private:
    Journal& journal_;
    int& live_;
};

struct FakeOverlays final : ITutorialOverlayFactory
{
    explicit FakeOverlays(Journal& journal) : journal_(journal) {}
    // Windows created and not yet destroyed. Two creations and one destruction leave 1; a value
    // above 1 means that windows overlap.
    int Live = 0;
    // The window keeps references to the journal and to Live, so this factory must outlive the
    // windows it hands out.
    std::unique_ptr<ITutorialDialogWindow> Create() override { return std::make_unique<FakeWindow>(journal_, Live); }

private:
    Journal& journal_;
};

struct FakeUnmaskElements final : IUnmaskElements
{
    // Filled by the test with objects it does not give away: the pointers are not owned here and
    // must stay valid while the engine may ask for them.
    std::map<Core::PointableObjectId, engine::SceneObject*> Elements;
    engine::SceneObject* GetUnmaskElement(Core::PointableObjectId id) override
    {
        // Uses find() and not operator[], so asking for an unknown id returns null without adding
        // an entry to the map.
        auto it = Elements.find(id);
        return it == Elements.end() ? nullptr : it->second;
    }
};

struct FakeSelectables final : ISelectableDisabler
{
    explicit FakeSelectables(Journal& journal) : journal_(journal) {}
    // Nothing is disabled here; the trigger's name in the journal is the whole effect. A missing
    // restore shows as a "selectables.Disable" line with no "selectables.Restore" after it.
    void DisableSelectables(Core::TutorialTrigger trigger) override
    {
        journal_.push_back("selectables.Disable " + std::string(Core::EnumName(trigger)));
    }
    void RestoreSelectables() override { journal_.push_back("selectables.Restore"); }

private:
    Journal& journal_;
};

/// Spawns a pointer at the ids in Present.
struct FakePointers final : IObjectPointerSystem
{
    explicit FakePointers(Journal& journal) : journal_(journal) {}
    // Empty at first, so a spawn by id fails until the test inserts that id.
    std::set<Core::PointableObjectId> Present;
    bool SpawnPointerForPointableObject(Core::PointableObjectId id) override
    {
        const bool spawned = Present.contains(id);
        // A refused request is journalled too, ending in " missing", so a test can see that the
        // engine asked even though no pointer came up.
        journal_.push_back("pointer " + std::string(Core::EnumName(id)) + (spawned ? "" : " missing"));
        return spawned;
    }
    // This call, the leading pointer below it and HidePointer() leave no journal line, and the two
    // spawns return an empty id. A test cannot use this fake to tell whether they were called.
    std::string SpawnPointerRaw(engine::Transform&, Core::PointablePointerType, bool) override { return {}; }
    std::string SpawnTransformLeadingToPointPointer(engine::Transform&, bool, engine::Vec3, bool) override
    {
        return {};
    }
    void HidePointer(const std::string&) override {}
    void HideAllPointers() override { journal_.push_back("pointers.HideAll"); }

private:
    Journal& journal_;
};

/// Scripts named after their kind and a running number ("GoToMapView#2"); a hook runs inside a call.
struct FakeScripts final : ITutorialScriptFactory
{
    explicit FakeScripts(Journal& journal) : journal_(journal) {}
    // Hooks are looked up by kind and copied when GetScript() makes a script. Set them before the
    // engine asks for the script; a later change reaches only scripts made after it, and two
    // scripts of one kind get the same hook.
    std::map<TutorialScript, std::function<void()>> OnStart;
    std::map<TutorialScript, std::function<void()>> OnUpdate;
    // One count for all kinds: if GoToMapView is made first and another kind next, they are
    // numbered #1 and #2, not #1 and #1.
    int Made = 0;

    std::unique_ptr<ITutorialScript> GetScript(TutorialScript kind) override
    {
        struct Script final : ITutorialScript
        {
            Journal& Lines;
            std::string Name;
            std::function<void()> StartHook;
            std::function<void()> UpdateHook;
            Script(Journal& lines, std::string name) : Lines(lines), Name(std::move(name)) {}
            void OnStart() override
            {
                // The line is written before the hook runs, so whatever the hook sets off, such as
                // a trigger fired from inside OnStart, is journalled after the call that caused
                // it. Swapping the two would make nested calls appear in reverse.
                Lines.push_back(Name + ".OnStart");
                // The check is needed because calling an empty std::function throws
                // std::bad_function_call, and a script without a hook is the usual case.
                if (StartHook) StartHook();
            }
            void Update() override
            {
                Lines.push_back(Name + ".Update");
                if (UpdateHook) UpdateHook();
            }
            void LateUpdate() override { Lines.push_back(Name + ".LateUpdate"); }
            void OnEnd() override { Lines.push_back(Name + ".OnEnd"); }
        };
        // The increment comes before the name is built, so the first script is #1, and the number
        // tells a script made anew from one that is still running.
        auto script = std::make_unique<Script>(journal_, std::string(EnumName(kind)) + "#" + std::to_string(++Made));
        if (auto it = OnStart.find(kind); it != OnStart.end()) script->StartHook = it->second;
        if (auto it = OnUpdate.find(kind); it != OnUpdate.end()) script->UpdateHook = it->second;
        return script;
    }

private:
    Journal& journal_;
};

/// Each event as "level name id=... part_index=... action=...", with its properties' privacy checked.
struct RecordedAnalytics final : Online::IAnalyticsQueue
{
    std::vector<std::string> Events;
    // Starts true and never returns to true once a property has failed the check. It is also true
    // when nothing was recorded, so a test should look at Events as well.
    bool AllInternal = true;

    void Record(const char* level, const std::string& name, const Online::GameEventProperties& props)
    {
        std::string line = std::string(level) + " " + name;
        for (const auto& p : props) {
            // Strings are taken out directly because dump() would put quotes around them: a string
            // value intro gives "id=intro" and the number 2 gives "part_index=2". The properties
            // keep the order in which they were passed.
            line += " " + p.Key + "=" + (p.Value.is_string() ? p.Value.get<std::string>() : p.Value.dump());
            AllInternal = AllInternal && p.Privacy == Online::AnalyticalPrivacy::Internal &&
                          p.Flags == Online::GameEventPropertyFlags::None;
        }
        Events.push_back(line);
    }
    // Both conversion overloads drop their extra arguments, here the amount, and write the same
    // line, so Events does not show which of them was called.
    void PushConversionEvent(const std::string& name, double, Online::GameEventProperties p) override
    {
        Record("conversion", name, p);
    }
    void PushConversionEvent(const std::string& name, double, std::optional<std::string>, std::optional<std::string>,
                             Online::GameEventProperties p) override
    {
        Record("conversion", name, p);
    }
    void PushActionableEvent(const std::string& name, Online::GameEventProperties p) override
    {
        Record("actionable", name, p);
    }
    void PushTelemetryEvent(const std::string& name, Online::GameEventProperties p) override
    {
        Record("telemetry", name, p);
    }
    void PushTraceEvent(const std::string& name, Online::GameEventProperties p) override { Record("trace", name, p); }
    // An event pushed as a ready-made object is ignored: it adds nothing to Events and its privacy
    // is not checked.
    void PushEvent(std::shared_ptr<const Online::GameEvent>) override {}
};

using qmxtest::FakePersistence;

inline TutorialPart Part(std::string name, Core::TutorialTrigger trigger = Core::TutorialTrigger::TutorialDialogTap)
{
    TutorialPart part;
    part.Name = std::move(name);
    // Reads part.Name because the name parameter was moved from one line earlier and no longer has
    // a dependable value.
    part.DialogString = {"TutorialDialogs", part.Name};
    part.Character = "🧑";
    part.Trigger = trigger;
    return part;
}

/// One engine and everything it reaches; `Start()` makes it and subscribes it.
struct TutorialKit
{
    engine::SignalBus Bus;
    TutorialDefinitions Tutorials;
    qmxtest::FakeProgress Progress;
    FakePersistence Persistence;
    qmxtest::FakeClock Clock;
    RecordedAnalytics Analytics;
    engine::ConsoleRegistry Console;
    // Declared ahead of the fakes that bind to it, since members are constructed in the order of
    // their declaration.
    Journal Lines;
    FakeOverlays Overlays{Lines};
    FakeUnmaskElements UnmaskElements;
    FakeSelectables Selectables{Lines};
    FakePointers Pointers{Lines};
    FakeScripts Scripts{Lines};
    // Last member, so it is destroyed first, while the bus, the fakes and the definitions it
    // refers to still exist.
    std::unique_ptr<TutorialSystem> System;

    TutorialKit()
    {
        // Declared in the constructor, which puts the signals on the bus before Start() can
        // subscribe to them and before a test can fire one.
        Bus.Declare<Persistence::LoadSignal>();
        Bus.Declare<Persistence::SaveSignal>();
        Bus.Declare<Core::GameReadySignal>();
        Core::DeclareTutorialSignals(Bus);
    }

    // The id doubles as the name. The returned reference is to the definition now held by
    // Tutorials, so a test can go on to set fields that this helper leaves at their defaults.
    TutorialDefinition& Add(std::string id, std::vector<TutorialPart> parts)
    {
        auto tutorial = std::make_unique<TutorialDefinition>();
        // Copies the id before the next line moves it; in the other order the name would be taken
        // from a moved-from string.
        tutorial->Name = id;
        tutorial->TutorialId = std::move(id);
        tutorial->Parts = std::move(parts);
        return Tutorials.Add(std::move(tutorial));
    }

    TutorialSystem& Start()
    {
        // A second call replaces the engine but keeps the bus, progress and persistence, as a
        // restart on kept data would. The new engine is constructed before the old one is
        // destroyed, and only then initialized.
        System = std::make_unique<TutorialSystem>(TutorialSystemServices{
            .Bus = Bus,
            .Tutorials = Tutorials,
            .Progress = Progress,
            .Persistence = Persistence,
            .Time = Clock,
            .Analytics = Analytics,
            .ResolvePresentation =
                [this] {
                    // Runs when the engine asks for the presentation, not while the services are
                    // being filled in. It reads the kit through the captured this, one reason why
                    // the kit must not move.
                    return TutorialPresentation{Overlays, UnmaskElements, Selectables, Pointers, Scripts};
                },
            .Console = &Console,
        });
        System->Initialize();
        return *System;
    }

    // Goes through the bus like the two helpers below, so the engine reacts only if Start() has
    // already run.
    void Request(const std::string& id) { Bus.Fire(Core::StartTutorialSignal{id}); }
    void Fire(Core::TutorialTrigger trigger) { Bus.Fire(Core::FireTutorialTriggerSignal{trigger}); }
    void FireBack(Core::TutorialTrigger trigger) { Bus.Fire(Core::FireTutorialBackTriggerSignal{trigger}); }
    // Dereferences the engine, so it may be called only after Start().
    std::optional<std::string> Current() const { return System->CurrentTutorial(); }
    /// The journal since the last call.
    Journal Take() { return std::exchange(Lines, {}); }
};

} // namespace QMX::Guidance::Testing
