#pragma once
/// A new player who does what the tutorial asks: reads the dialog, taps it when it waits for a tap, and otherwise
/// acts on what the part points at or cuts out of its dark overlay, where the screen shows it. After every input
/// it checks that the input had its effect: the part moved on, the camera moved with a drag, the wheel zoomed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CollectionMinigameHands.hpp"
#include "WindowPlayer.hpp"
#include "core/contracts/Minigames.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "guidance/tutorial/PointerViews.hpp"
#include "guidance/tutorial/TutorialDefinition.hpp"
#include "guidance/tutorial/TutorialSystem.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace apptest {

class TutorialGuide
{
public:
    /// Where the player stands in the tutorials.
    struct Step
    {
        std::string Tutorial;
        int32_t Part = -1;
        friend bool operator==(const Step&, const Step&) = default;
    };

    /// A lesson step whose pointer must lie on what it names, on screen, with nothing drawn over that spot: a tap
    /// there reaches what the step asks for.
    struct Pointed
    {
        Step At;
        QMX::Core::PointableObjectId Names = QMX::Core::PointableObjectId::Undefined;
    };
    /// The steps checked as they are played; each is checked once its pointer shows.
    void ExpectPointing(std::vector<Pointed> milestones)
    {
        for (Pointed& m : milestones)
            milestones_.push_back({std::move(m), false});
    }
    /// The milestones of the table whose step went by without their pointer showing.
    std::vector<std::string> MilestonesNotPointedAt() const
    {
        std::vector<std::string> missed;
        for (const auto& [m, checked] : milestones_)
            if (!checked)
                missed.push_back(m.At.Tutorial + " part " + std::to_string(m.At.Part) + " " +
                                 std::string(QMX::Core::EnumName(m.Names)));
        return missed;
    }

    /// `act` handles the parts whose target a person finds by reading the map rather than a pointer (a city with
    /// an order, a spot for the building's shadow); it returns whether it did something.
    using Special = std::function<bool(const QMX::Guidance::TutorialPart& part)>;

    TutorialGuide(WindowPlayer& player, std::filesystem::path pictures)
        : player_(player), pictures_(std::move(pictures))
    {}

    QMX::Guidance::TutorialSystem& System() const
    {
        engine::Scene* scene = player_.Game().Scenes().GetSceneByName("MainScene");
        return scene->GetContainer()->Get<QMX::Guidance::TutorialSystem>();
    }
    std::optional<Step> Current() const
    {
        const auto* tutorial = System().CurrentTutorialDefinition();
        if (!tutorial) return std::nullopt;
        return Step{tutorial->TutorialId, System().CurrentTutorialPartIndex()};
    }
    const QMX::Guidance::TutorialPart* CurrentPart() const
    {
        const auto* tutorial = System().CurrentTutorialDefinition();
        const int32_t index = System().CurrentTutorialPartIndex();
        return tutorial && index >= 0 && index < static_cast<int32_t>(tutorial->Parts.size())
                   ? &tutorial->Parts[static_cast<size_t>(index)]
                   : nullptr;
    }
    bool Finished(const std::string& tutorialId) const
    {
        for (const auto* done : System().FinishedTutorials())
            if (done->TutorialId == tutorialId) return true;
        return false;
    }

    std::string Dialog() const { return player_.TextOf("TutorialOverlay/Window/SpeechBubble/DialogText"); }
    std::string Instruction() const { return player_.TextOf("TutorialOverlay/Window/TapToContinueText"); }

    void OnSpecial(Special special) { special_ = std::move(special); }
    /// Looks at the screen on every frame of a part that waits for something to happen by itself.
    void WhileWaiting(std::function<void(const QMX::Guidance::TutorialPart& part)> watch) { watch_ = std::move(watch); }
    /// The region the player picks where a lesson leaves the choice to them.
    void ChooseRegion(int32_t regionId) { region_ = regionId; }
    /// Looks at a window that popped in (named by its object) before the player confirms it.
    void BeforeConfirming(std::function<void(const std::string& window)> look) { beforeConfirming_ = std::move(look); }

    /// What the player tapped to play a part: the name of the pointer's target, "cut out" and the element's
    /// name, or "region" for the region it chose.
    struct Tapped
    {
        Step At;
        std::string What;
        friend bool operator==(const Tapped&, const Tapped&) = default;
    };
    /// The taps that played the parts of one tutorial, in order.
    std::vector<std::string> TapsIn(const std::string& tutorialId) const
    {
        std::vector<std::string> taps;
        // A tap made again on the same part's target (the first one opened nothing) counts once.
        const Tapped* last = nullptr;
        for (const Tapped& tap : taps_) {
            if (tap.At.Tutorial == tutorialId && !(last && *last == tap)) taps.push_back(tap.What);
            last = &tap;
        }
        return taps;
    }

    /// Plays until `tutorialId` is finished, whatever runs before it; false (with a failure) when a part stays.
    bool PlayThrough(const std::string& tutorialId, int maxParts = 80)
    {
        for (int n = 0; n < maxParts && !Finished(tutorialId); ++n) {
            const std::optional<Step> step = Current();
            if (!step) {
                ADD_FAILURE() << "no tutorial runs, and " << tutorialId << " is not finished";
                return false;
            }
            if (!PlayPart(*step)) return false;
        }
        return Finished(tutorialId);
    }

    /// Plays until `step` begins.
    bool PlayUntil(const Step& step, int maxParts = 80)
    {
        for (int n = 0; n < maxParts; ++n) {
            const std::optional<Step> now = Current();
            if (now == step) return true;
            if (!now) {
                ADD_FAILURE() << "no tutorial runs before " << step.Tutorial << " part " << step.Part;
                return false;
            }
            if (!PlayPart(*now)) return false;
        }
        return Current() == step;
    }

    /// A window the game opens by itself over the lesson or between lessons (a reward box, a level's unlocks): a
    /// person reads it and confirms it; true when there was one.
    bool DismissPopups()
    {
        for (const char* window : {"DropStashOpenWindow", "UnlockDisplayWindow"})
            if (engine::SceneObject* confirm = player_.ShownUnder("Confirm", window)) {
                if (beforeConfirming_) beforeConfirming_(window);
                if (!(confirm = player_.ShownUnder("Confirm", window))) return true;
                Say(std::string("confirms the ") + window, WindowPlayer::Middle(*confirm));
                player_.TapUi(*confirm);
                player_.Frames(30);
                return true;
            }
        return false;
    }

private:
    /// Waits until the part moves on; true when it did.
    bool MovedOn(const Step& from, double seconds)
    {
        return player_.RunUntil([&] { return Current() != from; }, seconds);
    }

    bool HasMilestone(const Step& step) const
    {
        return std::any_of(milestones_.begin(), milestones_.end(), [&](const auto& m) { return m.first.At == step; });
    }

    /// The milestones of the running step whose pointer shows are checked, once the map and the windows have come
    /// to rest: a failure for each pointer off what it names, for what covers it, and for a pointer of an earlier
    /// step still drawn beside it.
    void CheckMilestones(const QMX::Guidance::TutorialPart& part)
    {
        const std::optional<Step> step = Current();
        if (!step) return;
        for (auto& [m, checked] : milestones_) {
            if (checked || !(m.At == *step) || !PointerAt(m.Names)) continue;
            player_.Settle();
            player_.Frames(30);
            if (Current() != step || !PointerAt(m.Names)) continue;
            checked = true;
            const std::string where = step->Tutorial + " part " + std::to_string(step->Part) + " (" + Instruction() +
                                      "): the pointer at " + std::string(QMX::Core::EnumName(m.Names));
            EXPECT_EQ(PointingFault(m.Names), "") << where;
            for (const std::string& stale : StalePointers(part))
                ADD_FAILURE() << where << " shares the screen with " << stale << " of an earlier step";
        }
    }

    /// What is wrong with `id`'s pointer: empty when it lies on screen on the element or map object it names and
    /// the topmost thing under it is that element (or, on the map, nothing of the interface).
    std::string PointingFault(QMX::Core::PointableObjectId id) const
    {
        const std::optional<engine::Vec2> at = PointerAt(id);
        if (!at) return "it is not drawn";
        const std::string spot =
            " at " + std::to_string(static_cast<int>(at->x)) + "," + std::to_string(static_cast<int>(at->y));
        if (at->x < 0 || at->y < 0 || at->x > engine::Screen::Width() || at->y > engine::Screen::Height())
            return "it lies off the screen" + spot;
        QMX::Core::PointableObject* mark = nullptr;
        for (auto* candidate : player_.All<QMX::Core::PointableObject>())
            if (candidate->Id() == id && candidate->Object().ActiveInHierarchy() && !candidate->Object().IsDestroying())
                mark = candidate;
        if (!mark) return "nothing shown carries its mark";
        if (mark->IsWorldSpace()) {
            const engine::Vec2 target = player_.ScreenOf(mark->Object().Transform().Position());
            if (std::sqrt((target - *at).SqrLength()) > 30)
                return "it is not on what it names, which shows at " + std::to_string(static_cast<int>(target.x)) +
                       "," + std::to_string(static_cast<int>(target.y)) + spot;
        } else if (!Inside(*at, QMX::UI::SeenRect(*mark->Object().GetComponent<engine::RectTransform>()))) {
            return "it is not on " + mark->Object().Name() + spot;
        }
        // What a tap there reaches: the front hit.
        const engine::SceneObject* hit = FrontUiAt(player_.Game(), *at);
        if (!hit) {
            if (mark->IsWorldSpace()) return "";
            return "nothing of the interface takes a tap there" + spot;
        }
        if (!mark->IsWorldSpace()) {
            for (const engine::SceneObject* o = hit; o; o = o->Parent())
                if (o == &mark->Object()) return ""; // the element or a part of it
            for (const engine::SceneObject* o = mark->Object().Parent(); o; o = o->Parent())
                if (o == hit) return ""; // the element's own frame takes its taps
        }
        return PathOf(*hit) + " covers it" + spot;
    }

    /// Pointers drawn for elements the running part does not name: left over from a step before.
    std::vector<std::string> StalePointers(const QMX::Guidance::TutorialPart& part) const
    {
        std::vector<std::string> stale;
        for (auto* view : player_.All<QMX::Guidance::PointerView>()) {
            const engine::SceneObject& o = view->Object();
            if (!o.ActiveInHierarchy() || o.IsDestroying() || o.Name().rfind("Pointer_", 0) != 0) continue;
            const bool named = std::any_of(part.PointableElements.begin(), part.PointableElements.end(),
                                           [&](QMX::Core::PointableObjectId id) {
                                               return o.Name() == "Pointer_" + std::string(QMX::Core::EnumName(id));
                                           });
            if (!named) stale.push_back(o.Name());
        }
        return stale;
    }

    /// The middle of what the screen shows of `id`'s pointer, if it is drawn.
    std::optional<engine::Vec2> PointerAt(QMX::Core::PointableObjectId id) const
    {
        engine::SceneObject* pointer = player_.Shown("Pointer_" + std::string(QMX::Core::EnumName(id)));
        auto* group = pointer ? pointer->GetComponent<engine::CanvasGroup>() : nullptr;
        if (!pointer || (group && group->Alpha() == 0)) return std::nullopt;
        return WindowPlayer::Middle(*pointer);
    }
    /// The shown element that carries `id`'s mark.
    engine::SceneObject* Marked(QMX::Core::PointableObjectId id) const
    {
        for (auto* mark : player_.All<QMX::Core::PointableObject>())
            if (mark->Id() == id && mark->Object().ActiveInHierarchy() && !mark->Object().IsDestroying())
                return &mark->Object();
        return nullptr;
    }
    /// The element cut out of the overlay, where it is shown.
    engine::SceneObject* CutOut(QMX::Core::PointableObjectId id) const
    {
        if (id == QMX::Core::PointableObjectId::Undefined) return nullptr;
        for (auto* element : player_.Game().Scenes().FindObjectsOfType<QMX::Core::TutorialUnmaskElement>(false))
            if (element->ElementId() == id && element->Object().ActiveInHierarchy() &&
                !element->Object().IsDestroying())
                return &element->Object();
        return nullptr;
    }

    bool TapDialog(const Step& step)
    {
        engine::SceneObject* window = player_.Shown("TutorialOverlay/Window");
        if (!window) {
            ADD_FAILURE() << step.Tutorial << " part " << step.Part << " waits for a tap, but no dialog shows";
            return false;
        }
        EXPECT_FALSE(Dialog().empty()) << step.Tutorial << " part " << step.Part << " says something";
        // The first tap completes the words still being revealed; a tap once they are all there goes on.
        for (int attempt = 0; attempt < 4; ++attempt) {
            player_.Frames(40);
            player_.TapUi(*window);
            if (MovedOn(step, 1)) return true;
        }
        ADD_FAILURE() << step.Tutorial << " part " << step.Part << ": tapping the dialog does not go on";
        return false;
    }

    bool PlayPart(const Step& step)
    {
        const QMX::Guidance::TutorialPart* part = CurrentPart();
        if (!part) return false;
        if (!pictured_.contains(step.Tutorial)) { // each lesson as it begins
            pictured_.insert(step.Tutorial);
            player_.Frames(40); // the dialog reveals its first words
            player_.Picture(pictures_, "tutorial-" + step.Tutorial);
        }
        using T = QMX::Core::TutorialTrigger;
        const T trigger = part->Trigger;
        if (trigger == T::TutorialDialogTap) return TapDialog(step);
        EXPECT_FALSE(Instruction().empty()) << step.Tutorial << " part " << step.Part << " says what to do";
        if (trigger == T::CameraMovement) {
            // Each drag must move the map; the part goes on once they add up to a real look around.
            for (int drag = 0; drag < 6; ++drag) {
                player_.PanBy(drag % 2 ? engine::Vec2{-260, -90} : engine::Vec2{260, 90},
                              step.Tutorial + " asks for a drag");
                if (MovedOn(step, 1)) return true;
            }
            return Expect(false, step, "six drags of the map");
        }
        if (trigger == T::CameraZoom) {
            player_.WheelBy(1, step.Tutorial + " asks for a zoom");
            return Expect(MovedOn(step, 2), step, "the wheel");
        }
        // Waits: what the part explains happens by itself.
        static const std::set<T> waits{T::AnyPurchasableBecameReadyToClaim,
                                       T::ExtractorProductionFinish,
                                       T::VehicleProductsDrop,
                                       T::ProductOrderReadyToClaim,
                                       T::ProcessorProductionFinished,
                                       T::UpgradableUpgradeReadyToClaim,
                                       T::VehicleProductsPick};
        if (waits.contains(trigger)) {
            // The watch sees only the frames of this part: the frame it ends on may already show what comes next.
            const bool moved = player_.RunUntil(
                [&] {
                    if (Current() != step) return true;
                    if (watch_) watch_(*part);
                    return false;
                },
                600); // the game's own time: an upgrade takes minutes, longer on a busy machine
            return Expect(moved, step, "waiting");
        }
        // The rest: tap what the part shows, the interface's pointers before those on the map, then the cut-out. A
        // milestone's step shows its pointer without the player having to look for what it means.
        if (HasMilestone(step)) {
            const bool pointed = player_.RunUntil(
                [&] {
                    for (const auto& [m, checked] : milestones_)
                        if (m.At == step && PointerAt(m.Names)) return true;
                    return Current() != step;
                },
                10);
            EXPECT_TRUE(pointed) << step.Tutorial << " part " << step.Part << " (" << Instruction()
                                 << ") points at nothing";
        }
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (!Act(*part, attempt)) {
                player_.Frames(30);
                continue;
            }
            if (MovedOn(step, 5)) return true;
        }
        return Expect(false, step, "tapping what it shows");
    }

    bool ShownAnyMinigame() const
    {
        for (auto* minigame : player_.Game().Scenes().FindObjectsOfType<QMX::Minigames::MinigameBehaviour>(false))
            if (!minigame->HasExited() && minigame->MainCamera() && minigame->MainCamera()->IsActiveAndEnabled())
                return true;
        return false;
    }

    /// Once a part: its dialog and instruction are on screen over the minigame, pictured.
    void CheckTaughtOverTheMinigame(const QMX::Guidance::TutorialPart& part)
    {
        if (!taught_.insert(part.Name).second) return;
        player_.Frames(150); // the player reads the dialog before playing
        EXPECT_TRUE(player_.Shown("TutorialOverlay/Window") && !Dialog().empty() && Dialog().front() != '<' &&
                    !Instruction().empty() && Instruction().front() != '<')
            << part.Name << " shows no dialog over the minigame";
        // Drawn, and above the minigame: its canvas is on and sorted over the minigame's.
        const engine::SceneObject* window = player_.Shown("TutorialOverlay/Window");
        const engine::Canvas* canvas = window ? window->GetComponentInParent<engine::Canvas>(true) : nullptr;
        while (canvas && !canvas->IsRootCanvas())
            canvas = canvas->Object().Parent()->GetComponentInParent<engine::Canvas>(true);
        EXPECT_TRUE(canvas && canvas->IsActiveAndEnabled() &&
                    canvas->SortingOrder() > QMX::Core::MinigameCanvasSortingOrder)
            << part.Name << "'s dialog is drawn under the minigame or not at all";
        player_.Picture(pictures_, "minigame-" + part.Name);
    }

    /// One input on what the part shows; false when it shows nothing to act on yet.
    bool Act(const QMX::Guidance::TutorialPart& part, int attempt)
    {
        CheckMilestones(part);
        // A view that opened with the part before its pointer shows is given a moment before it counts as in
        // the way.
        const bool mayClose = attempt >= 2;
        if (DismissPopups()) return true;
        // The lesson that waits through a minigame tells how it is played, over it.
        if (ShownAnyMinigame()) CheckTaughtOverTheMinigame(part);
        // A collection minigame the part's button opened is played to its end.
        if (ShownCollectionMinigame(player_.Game())) {
            int64_t picked = 0;
            Say("plays the collection minigame", WindowPlayer::ScreenCentre());
            return PlayCollectionMinigame(player_, picked);
        }
        if (special_ && special_(part)) return true;
        if (part.Trigger == QMX::Core::TutorialTrigger::RegionDetailsOpen && part.PointableElements.empty() &&
            region_) {
            // The details left open from the part before cover the map: the player closes them first.
            if (auto* hud = player_.Find<QMX::Hud::HUDViewController>();
                hud && hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView) {
                Say("closes the open view to reach the region it chose", WindowPlayer::ScreenCentre());
                player_.Back();
                return player_.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; },
                                        5);
            }
            for (auto* region : player_.Game().Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(false))
                if (std::stoi(region->Id()) == *region_) { // ids are numbers, padded
                    Say("taps the region it chose, " + region->Id(), player_.ScreenOf(region->Centroid()));
                    Record(part, "region");
                    return player_.TapWorld(region->Centroid());
                }
        }
        std::optional<engine::Vec2> onMap;
        QMX::Core::PointableObjectId onMapId = QMX::Core::PointableObjectId::Undefined;
        for (const QMX::Core::PointableObjectId id : part.PointableElements) {
            const std::optional<engine::Vec2> at = PointerAt(id);
            if (!at) continue;
            if (IsMapObject(id)) {
                if (!onMap) {
                    onMap = at;
                    onMapId = id;
                }
                continue;
            }
            // The pointer stands on the element the part asks the player to tap.
            engine::SceneObject* marked = Marked(id);
            EXPECT_TRUE(marked && Inside(*at, QMX::UI::SeenRect(*marked->GetComponent<engine::RectTransform>())))
                << QMX::Core::EnumName(id) << "'s pointer at " << at->x << ", " << at->y << " is not on "
                << (marked ? marked->Name() : "anything shown");
            Say("taps the pointer at " + std::string(QMX::Core::EnumName(id)), *at);
            Record(part, std::string(QMX::Core::EnumName(id)));
            player_.Click(*at);
            ConfirmIfAsked();
            return true;
        }
        if (engine::SceneObject* cut = CutOut(part.UnmaskElementId)) {
            Say("taps what the overlay cuts out, " + cut->Name(), WindowPlayer::Middle(*cut));
            Record(part, "cut out " + cut->Name());
            player_.TapUi(*cut);
            ConfirmIfAsked();
            return true;
        }
        if (onMap) {
            // A window left open from the part before covers the map: the player closes it first. A planning
            // mode is not in the way: its other end is chosen on the map.
            auto* hud = player_.Find<QMX::Hud::HUDViewController>();
            if (hud && hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView &&
                !ChoosesOnTheMap(hud->CurrentHUDViewState())) {
                if (!mayClose) return false;
                Say("closes the open view to reach the map", *onMap);
                player_.Back();
                player_.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 5);
                return true;
            }
            Say("taps the pointer on the map at " + std::string(QMX::Core::EnumName(onMapId)), *onMap);
            Record(part, std::string(QMX::Core::EnumName(onMapId)));
            player_.Click(*onMap);
            return true;
        }
        // What the part shows may be under a view left open from the part before (the map's buttons under a
        // building's details): the player closes it.
        if (auto* hud = player_.Find<QMX::Hud::HUDViewController>();
            mayClose && hud && hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView) {
            Say("closes the open view to see the map", WindowPlayer::ScreenCentre());
            player_.Back();
            player_.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 5);
            return true;
        }
        std::cout << "[guide] sees nothing to act on; pointers:";
        for (const QMX::Core::PointableObjectId id : part.PointableElements) {
            engine::SceneObject* pointer = player_.Shown("Pointer_" + std::string(QMX::Core::EnumName(id)));
            std::cout << " " << QMX::Core::EnumName(id) << (pointer ? " drawn" : " none");
        }
        std::cout << "\n";
        return false;
    }

    /// What the player does, in the test's output: where a step went wrong is read off it.
    static void Say(const std::string& what, engine::Vec2 at)
    {
        std::cout << "[guide] " << what << " (" << at.x << ", " << at.y << ")\n";
    }

    static bool Inside(engine::Vec2 at, const engine::Rect& r)
    {
        return at.x >= r.X && at.x <= r.X + r.Width && at.y >= r.Y && at.y <= r.Y + r.Height;
    }

    static bool ChoosesOnTheMap(QMX::Hud::HUDViewState state)
    {
        return state == QMX::Hud::HUDViewState::TargetSelectionView ||
               state == QMX::Hud::HUDViewState::StrategicRegionTargetSelectionView;
    }

    void Record(const QMX::Guidance::TutorialPart& part, std::string what)
    {
        if (const std::optional<Step> at = Current(); at && CurrentPart() == &part)
            taps_.push_back({*at, std::move(what)});
    }

    static bool IsMapObject(QMX::Core::PointableObjectId id)
    {
        using P = QMX::Core::PointableObjectId;
        return id == P::MainHqBuilding || id == P::ExtractorBuilding || id == P::ProcessorBuilding ||
               id == P::MainCity || id == P::T0VehicleModel || id == P::T0PlaneModel || id == P::MainRegion ||
               id == P::SecondRegion;
    }

    /// A button that asks first (activating a region) shows its question; the player agrees.
    void ConfirmIfAsked()
    {
        player_.Frames(10);
        if (!player_.Shown("ConfirmDialog/Panel/Confirm")) return;
        if (beforeConfirming_) beforeConfirming_("ConfirmDialog");
        player_.Tap("ConfirmDialog/Panel/Confirm", 2);
    }

    bool Expect(bool movedOn, const Step& step, const std::string& what)
    {
        if (!movedOn) player_.Picture(pictures_, "stuck-" + step.Tutorial + "-" + std::to_string(step.Part));
        EXPECT_TRUE(movedOn) << step.Tutorial << " part " << step.Part << " (" << Instruction()
                             << ") did not go on after " << what;
        return movedOn;
    }

    WindowPlayer& player_;
    std::filesystem::path pictures_;
    Special special_;
    std::function<void(const QMX::Guidance::TutorialPart& part)> watch_;
    std::function<void(const std::string& window)> beforeConfirming_;
    std::optional<int32_t> region_;
    std::set<std::string> pictured_;
    std::vector<Tapped> taps_;
    std::vector<std::pair<Pointed, bool>> milestones_;
    std::set<std::string> taught_; // the parts seen over a minigame
};

} // namespace apptest
