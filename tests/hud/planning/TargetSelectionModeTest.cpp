/*
 * Runs the regional target selection against real storages, a mission manager and a road, with
 * tests acting either through the mode's calls or through mouse events injected frame by frame. A
 * selection starts from one end and a direction; the other end is preselected or tapped, and the
 * two ends' product lists then form the offer that limits the slider. Cars are granted by the
 * fixture and picked by kind. Confirm or Cancel ends the selection, which shows in the missions,
 * the published signals and the ends' selectability. The last fixture swaps in its own vehicle
 * kinds to check how premium and normal slots are shared.
 */
#include "hud/planning/TargetSelectionMode.hpp"

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "core/input/InputProbes.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/planning/PlanningTestKit.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/TransportTestKit.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "hud/modes/HudSignals.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::MissionDirection;
using MapObjects::ProductTransfer;

using Testing::ListedEnd;
using Testing::PlanningRegion;

/// The mode over the transport's test road, seen by a camera over the map and fed injected mouse input.
class TargetSelectionModeTest : public Transport::Testing::TransportFixture
{
protected:
    engine::TweenManager tweens;
    engine::Input input;
    // Built from input, so input has to stay declared before it: members are initialised in
    // declaration order.
    engine::EventSystem events{input};
    engine::Camera* camera = nullptr;
    MapObjects::MapObjectDecorSystem* decor = nullptr;
    // The mode holds a pointer to this object, so a test may still change its ends, recipes or
    // slots after SetUp and have the next selection or target choice use them.
    PlanningRegion planning;
    TargetSelectionMode* mode = nullptr;
    ListedEnd* extractor = nullptr;
    ListedEnd* headquarters = nullptr;
    int mapViews = 0;
    int hotOffers = 0;
    std::vector<engine::Subscription> watches;

    void SetUp() override
    {
        SetUpRegion();
        bus.Declare<Core::StartMapViewSignal>(true);
        bus.Declare<HudViewClosingSignal>(true); // the HUD's
        bus.Declare<UI::SpecialOfferHotTriggerSignal>(true);
        watches.push_back(bus.Subscribe<Core::StartMapViewSignal>([this](const auto&) { ++mapViews; }));
        watches.push_back(bus.Subscribe<UI::SpecialOfferHotTriggerSignal>([this](const auto& s) {
            // Counts just the NoVehicles type, so other special offer triggers on the bus don't
            // disturb the tests.
            if (s.Type == UI::SpecialOfferHotTriggerType::NoVehicles) ++hotOffers;
        }));
        extractor = &End("Extractor", {0, 0, 0});
        headquarters = &End("Headquarters", {100, 0, 0});
        planning.Headquarters = headquarters;
        planning.System = regional;

        // This state is static and would otherwise carry over from one test to the next in the
        // same process, hence the reset here and again in TearDown.
        Core::InputHelper::ResetForTests();
        engine::Screen::SetSize(1280, 720);
        // Input gets the same size as the screen, so that positions computed by the camera and
        // positions of injected mouse events share one pixel space.
        input.SetScreenSize(1280, 720);
        engine::SceneObject& eye = scene.CreateObject("Main Camera");
        // At x 50 the camera sits halfway between the extractor at 0 and the headquarters at 100,
        // which keeps the ends the tests press on around the middle of the picture.
        eye.Transform().SetPosition({50, 0, -100});
        camera = &eye.AddComponent<engine::Camera>();
        camera->FieldOfView = 60;
        decor = &scene.CreateObject("Decor").AddComponent<MapObjects::MapObjectDecorSystem>(
            MapObjects::MapObjectDecorLibrary{}, &bus, nullptr, &frames);

        TargetSelectionServices services{missionFactory.get(), manager.get(), &planning};
        services.Road.Routes = &routes;
        services.Road.Decor = decor;
        services.Taps = MapTapServices{&input, &events, &frames, [this] { return camera; }};
        engine::SceneObject& view = scene.CreateObject("TargetSelectionView");
        auto& canvas = view.AddComponent<engine::Canvas>();
        auto& group = view.AddComponent<engine::CanvasGroup>();
        mode = &view.AddComponent<TargetSelectionMode>(services);
        mode->Setup(canvas, group, bus, tweens);
    }
    void TearDown() override
    {
        // The view's fade tweens live in this fixture's tween manager: the scene goes while it still exists.
        scenes.UnloadAll();
        Core::InputHelper::ResetForTests();
    }

    // Builds a complete end at a position: storage, targetable, a registered place for the roads
    // and a model that can be hit. It starts selectable, so tests about selectability have to shut
    // it first.
    ListedEnd& End(const std::string& id, engine::Vec3 at)
    {
        engine::SceneObject& object = scene.CreateObject(id);
        object.Transform().SetPosition(at);
        auto& storage = object.AddComponent<MapObjects::Storage>(kit.products, kit.factory, kit.ids);
        storage.Initialize(id);
        auto& end = object.AddComponent<ListedEnd>(kit.factory, nullptr, nullptr);
        end.Initialize(id);
        end.SetAttachedStorage(&storage);
        end.SetDepositDecider(&storage);
        // The entrance equals the object's position, so distances follow directly from the
        // coordinates: the extractor and the headquarters are 100 apart.
        end.SetEntrancePosition(at);
        end.SetCanBeSelected(true);
        object.AddComponent<Transport::Testing::Place>(registry, kit.ids).Initialize(id, placeDefinition);
        // A model with its tap collider on the buildings' layer, as the building views make it.
        engine::SceneObject& model = object.AddChild("Model");
        model.SetLayer(18);
        // The collider sits on the child while the targetable is on the parent, so a hit has to be
        // led back up to its end. At 10 by 10, ends overlap only where a test puts them on one
        // spot.
        model.AddComponent<engine::BoxCollider2D>().SetSize({10, 10});
        return end;
    }

    /// Runs one frame of input, events and the scene at 60 frames a second.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves first, because the event system is handed the new time and press
            // lengths are measured from it. Scene updates follow once the frame's input has been
            // processed.
            frames.Advance(1.0 / 60);
            input.BeginFrame();
            events.Process(frames.Time());
            scenes.Update();
            scenes.LateUpdate();
            scenes.EndOfFrame();
        }
    }
    engine::Vec2 ScreenOf(const MapObjects::Targetable& end) const
    {
        const engine::Vec3 p = camera->WorldToScreenPoint(end.Object().Transform().Position());
        return {p.x, p.y};
    }
    /// Presses the primary button at `at`, holds it `frames` frames while moving `moved` pixels, releases.
    void Press(engine::Vec2 at, int heldFrames, float moved = 0)
    {
        using K = engine::InputEvent::Kind;
        const auto event = [](K kind, engine::Vec2 p) {
            engine::InputEvent e;
            e.Type = kind;
            e.Position = p;
            return e;
        };
        input.Queue(event(K::MouseMove, at), 0);
        input.Queue(event(K::MouseDown, at), 0);
        // The second argument is a frame offset: the press comes at once, the move and the release
        // after the hold. Held for 12 frames at 60 a second, that is 0.2 s.
        input.Queue(event(K::MouseMove, at + engine::Vec2{moved, 0}), heldFrames);
        input.Queue(event(K::MouseUp, at + engine::Vec2{moved, 0}), heldFrames);
        // Offsets 0 to heldFrames take heldFrames + 1 frames to play out; one more lets the scene
        // react to the release.
        Step(heldFrames + 2);
    }

    void Stock(ListedEnd& end, std::vector<ProductTransfer> products)
    {
        for (const auto& p : products)
            end.AttachedStorage()->Deposit(p.ProductId, p.Amount);
        // Fills both sides an offer depends on: the stored amounts and the list of what the end
        // sends. Deposits add to earlier stock, but this list replaces the former one, and it is
        // moved only after the loop has read it.
        end.Pushes = std::move(products);
    }
};

TEST_F(TargetSelectionModeTest, TheHeadquartersIsPreselectedAndTheSliderStartsAtTheMaximum)
{
    Stock(*extractor, {{"A", 12}});
    // The zero amounts do not cap the offer: the list only says which products are accepted, so
    // the maximum is the 12 that the extractor holds.
    headquarters->Pulls = {{"A", 0}, {"B", 0}};
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    EXPECT_EQ(mode->Sender(), extractor);
    EXPECT_EQ(mode->Receiver(), headquarters);
    EXPECT_EQ(mode->MaxAmount(), 12);
    EXPECT_EQ(mode->Amount(), 12);
    EXPECT_FALSE(mode->CanConfirmMissionSelection()) << "no car chosen";
}

// The offers {X 10, Y 5} against {Y 3, Z 9}, with B, C and D for X, Y and Z.
TEST_F(TargetSelectionModeTest, OffersFollowTheTwoEndsLists)
{
    Stock(*extractor, {{"B", 10}, {"C", 5}});
    headquarters->Pulls = {{"C", 3}, {"D", 9}};
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    ASSERT_EQ(mode->Offer().Products.size(), 1U);
    EXPECT_EQ(mode->Offer().Products[0].ProductId, "C");
    // Only C is on both lists. Its limit is the sender's 5, not the 3 in the receiver's list.
    EXPECT_EQ(mode->MaxAmount(), 5);

    // A receiver that pulls nothing takes everything the sender has; the slider moves both together.
    ListedEnd& city = End("City", {50, 0, 0});
    mode->ChooseTarget(city);
    EXPECT_EQ(mode->Receiver(), &city);
    EXPECT_EQ(mode->Offer().Products.size(), 2U);
    // One slider value applies to both products, so the scarcer one sets the limit: the smaller of
    // 10 and 5.
    EXPECT_EQ(mode->MaxAmount(), 5);
    EXPECT_EQ(mode->SelectedProducts(), (std::vector<ProductTransfer>{{"B", 5}, {"C", 5}}));

    // A processor counts batches of its recipe input.
    ListedEnd& processor = End("Processor", {60, 0, 0});
    planning.Recipes[&processor] = {{"B", 4}};
    mode->ChooseTarget(processor);
    EXPECT_TRUE(mode->Offer().CountsBatches);
    // Whole batches only: 10 of B at 4 a batch makes 2, which sends 8 and leaves 2 behind. C is no
    // recipe input and drops out of the offer.
    EXPECT_EQ(mode->MaxAmount(), 2);
    EXPECT_EQ(mode->SelectedProducts(), (std::vector<ProductTransfer>{{"B", 8}}));

    // The sender itself is never the other end.
    mode->ChooseTarget(*extractor);
    EXPECT_EQ(mode->Receiver(), &processor);
}

TEST_F(TargetSelectionModeTest, AnEmptyOfferCannotBeConfirmed)
{
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    // Granted after the selection has started, which shows that a car becoming ready meanwhile can
    // still be picked.
    Grant("T0Car");
    EXPECT_TRUE(mode->PickVehicle("T0Car"));
    EXPECT_TRUE(mode->Offer().IsEmpty());
    EXPECT_EQ(mode->MaxAmount(), 0);
    EXPECT_FALSE(mode->CanConfirmMissionSelection());
    mode->Confirm();
    EXPECT_TRUE(manager->Missions().empty());
    EXPECT_EQ(mapViews, 1) << "the selection still ends";
}

// Changes the amount twice and confirms before the delayed estimate has caught up. The mission
// must carry the slider's value of 17, not the 20 set before it or the initial 30.
TEST_F(TargetSelectionModeTest, ConfirmSendsTheLastAmountWithTheCarsInStartOrder)
{
    Stock(*extractor, {{"A", 30}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    auto& small = Grant("T0Car");
    auto& van = Grant("T1Van");
    EXPECT_TRUE(mode->PickVehicle("T0Car"));
    EXPECT_TRUE(mode->PickVehicle("T1Van"));
    EXPECT_FALSE(mode->PickVehicle("T1Van")) << "only one van is ready";
    const int before = mode->RefreshCount();
    mode->SetAmount(20);
    mode->Advance(0.05);
    mode->SetAmount(17);
    mode->Advance(0.05);
    EXPECT_EQ(mode->RefreshCount(), before);
    // Only 0.1 s has passed in total, so the delayed refresh is still waiting when Confirm is
    // called.
    EXPECT_TRUE(mode->PendingRefresh().IsRunning());
    ASSERT_TRUE(mode->CanConfirmMissionSelection());
    mode->Confirm();

    ASSERT_EQ(manager->Missions().size(), 1U);
    const auto& mission = *manager->Missions().front();
    // The mission belongs to the end the selection was started from, and that id is what the
    // manager uses to allow one mission per owner.
    EXPECT_EQ(mission.OwnerId(), extractor->RelatedObjectId());
    EXPECT_EQ(mission.ProductsToTransport(), (std::vector<std::pair<std::string, int64_t>>{{"A", 17}}));
    EXPECT_EQ(mission.RegionId(), region.Id);
    EXPECT_EQ(small.CurrentMissionId(), mission.MissionId());
    EXPECT_EQ(van.CurrentMissionId(), mission.MissionId());
    EXPECT_EQ(mode->ChosenTransporters().size(), 0U) << "both cars are on the mission";
    EXPECT_EQ(mapViews, 1);
    EXPECT_EQ(hotOffers, 0);
    EXPECT_NE(std::find(tutorial.begin(), tutorial.end(), 18), tutorial.end());
}

TEST_F(TargetSelectionModeTest, ASendTheManagerRefusesOpensTheOwnersDetailsNotTheMap)
{
    // Declares the signal only if the fixture's bus does not know it yet, so that it isn't
    // declared twice.
    if (!bus.IsDeclared<Core::StartObjectDetailsViewSignal>()) bus.Declare<Core::StartObjectDetailsViewSignal>(true);
    std::vector<engine::SceneObject*> details;
    watches.push_back(bus.Subscribe<Core::StartObjectDetailsViewSignal>(
        [&details](const Core::StartObjectDetailsViewSignal& s) { details.push_back(s.Intent.DetailedObject.Get()); }));
    Grant("T0Car");
    Grant("T1Van");
    Stock(*extractor, {{"A", 30}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    ASSERT_TRUE(mode->PickVehicle("T0Car"));
    mode->Confirm();
    ASSERT_EQ(manager->Missions().size(), 1U);
    EXPECT_EQ(mapViews, 1);
    EXPECT_TRUE(details.empty());

    // The owner has a mission: the manager keeps one per owner and refuses this one.
    Stock(*extractor, {{"A", 10}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    ASSERT_TRUE(mode->PickVehicle("T1Van"));
    ASSERT_TRUE(mode->CanConfirmMissionSelection());
    mode->Confirm();
    EXPECT_EQ(manager->Missions().size(), 1U);
    EXPECT_EQ(details, std::vector<engine::SceneObject*>{&extractor->Object()}) << "where its running mission shows";
    EXPECT_EQ(extractor->AttachedStorage()->GetStoredProductAmount("A"), 10) << "the refused send booked nothing";
}

TEST_F(TargetSelectionModeTest, CancelHintsAtAnOfferOnlyWithoutAReadyCar)
{
    Stock(*extractor, {{"A", 3}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    mode->Cancel();
    EXPECT_EQ(hotOffers, 1);
    // With one car ready the same Cancel no longer hints, so the count stays at 1, while both
    // cancels still return to the map.
    Grant("T0Car");
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    mode->Cancel();
    EXPECT_EQ(hotOffers, 1);
    EXPECT_EQ(mapViews, 2);
}

TEST_F(TargetSelectionModeTest, AnOverriddenMaximumHoldsUntilTheNextOffer)
{
    Stock(*extractor, {{"A", 57}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    EXPECT_EQ(mode->MaxAmount(), 57);
    mode->OverrideMaxSelectableValue(2);
    EXPECT_EQ(mode->MaxAmount(), 2);
    // Lowering the maximum also pulls down the amount already set, here from 57 to 2, so the
    // slider never stands above its limit.
    EXPECT_EQ(mode->Amount(), 2);
    mode->SetAmount(0);
    mode->PickMaxPossible();
    EXPECT_EQ(mode->Amount(), 2);
    mode->SetAmount(40);
    EXPECT_EQ(mode->Amount(), 2) << "the slider stops at the override";

    ListedEnd& city = End("City", {50, 0, 0});
    mode->ChooseTarget(city);
    EXPECT_EQ(mode->MaxAmount(), 57) << "a new offer clears the override";
    mode->SetAmount(3);
    // Picks the maximum in force at the moment of the call: 2 under the override earlier, 57 now
    // that choosing the city has made a new offer.
    mode->PickMaxPossible();
    EXPECT_EQ(mode->Amount(), 57);
}

TEST_F(TargetSelectionModeTest, PullMakesTheTappedEndTheSender)
{
    // Pulling swaps the roles, so the stock has to lie at the headquarters and the list of
    // accepted products at the extractor, the end that was tapped first.
    Stock(*headquarters, {{"A", 9}});
    extractor->Pulls = {{"A", 0}};
    mode->StartTargetSelection(extractor, MissionDirection::Pull);
    EXPECT_EQ(mode->Sender(), headquarters);
    EXPECT_EQ(mode->Receiver(), extractor);
    EXPECT_EQ(mode->MaxAmount(), 9);
}

// Presses of 0.3 s, of 0.2 s moved 40 px and of 0.2 s moved 30 px on a city.
TEST_F(TargetSelectionModeTest, OnlyAShortStillPressOnTheMapChoosesTheOtherEnd)
{
    struct Case
    {
        int heldFrames;
        float moved;
        bool chooses;
    };
    // The cases bracket both limits: a hold of 12 frames passes and 18 fails, a move of 30 px
    // passes and 40 fails. The first two break just one limit at a time, so a wrong result points
    // to the limit at fault.
    const Case cases[] = {{18, 0, false}, {12, 40, false}, {12, 30, true}};
    Stock(*extractor, {{"A", 4}});
    ListedEnd& city = End("City", {40, 20, 0});
    for (const Case& c : cases) {
        // Starting anew puts the headquarters back as receiver, so a choice made in one case
        // cannot leak into the next.
        mode->StartTargetSelection(extractor, MissionDirection::Push);
        ASSERT_EQ(mode->Receiver(), headquarters);
        Press(ScreenOf(city), c.heldFrames, c.moved);
        EXPECT_EQ(mode->Receiver() == &city, c.chooses) << c.heldFrames << " frames, " << c.moved << " px";
    }
}

TEST_F(TargetSelectionModeTest, ATapChoosesTheFirstSelectableEndButNeverTheSender)
{
    Stock(*extractor, {{"A", 4}});
    ListedEnd& closed = End("Closed", {40, 20, 0});
    closed.SetCanBeSelected(false);
    // Shares its position with the closed end, so one press hits both colliders and the choice has
    // to look beyond the first hit.
    ListedEnd& under = End("Under", {40, 20, 0});
    ListedEnd& alone = End("Alone", {70, -20, 0});
    alone.SetCanBeSelected(false);
    mode->StartTargetSelection(extractor, MissionDirection::Push);

    Press(ScreenOf(alone), 1);
    EXPECT_EQ(mode->Receiver(), headquarters) << "an unselectable end is not chosen";

    Press(ScreenOf(*extractor), 1);
    EXPECT_EQ(mode->Receiver(), headquarters) << "the sender is never the other end";
    Press(ScreenOf(closed), 1);
    EXPECT_EQ(mode->Receiver(), &under) << "the unselectable one on top is passed over";
    Press(ScreenOf(*headquarters), 1);
    EXPECT_EQ(mode->Receiver(), headquarters);

    // In pull mode the tap chooses the sender.
    extractor->Pulls = {{"A", 0}};
    // Under had no stock until now. Pulling takes the offer from the tapped end's list, so without
    // this the maximum would be 0.
    Stock(under, {{"A", 9}});
    mode->StartTargetSelection(extractor, MissionDirection::Pull);
    Press(ScreenOf(under), 1);
    EXPECT_EQ(mode->Sender(), &under);
    EXPECT_EQ(mode->MaxAmount(), 9);
}

// The region's ends start unselectable, as every map object does, and the mode alone opens them for a tap.
TEST_F(TargetSelectionModeTest, TheRegionsEndsAreSelectableOnlyWhileASelectionRuns)
{
    ListedEnd& city = End("City", {40, 20, 0});
    ListedEnd& processor = End("Processor", {70, -20, 0});
    // Listed with an amount of zero: the processor still counts as an end that can send, because
    // the list decides this and not the stock.
    processor.Pushes = {{"B", 0}};
    ListedEnd& station = End("FuelStation", {60, 30, 0});
    // Without a storage the station can neither receive nor send, so it must stay unselectable in
    // every selection below.
    station.SetAttachedStorage(nullptr);
    planning.Ends = {extractor, headquarters, &city, &processor, &station};
    // End opens the ends it builds. They are shut here so that whatever is open later was opened
    // by the mode.
    for (MapObjects::Targetable* end : planning.Ends)
        end->SetCanBeSelected(false);
    Stock(*extractor, {{"A", 4}});
    Stock(*headquarters, {{"A", 7}});
    // Returns the ids in the order of planning.Ends, so the expected lists below must keep that
    // order too.
    const auto selectable = [&] {
        std::vector<std::string> ids;
        for (MapObjects::Targetable* end : planning.Ends)
            if (end->CanBeSelected()) ids.push_back(end->RelatedObjectId());
        return ids;
    };

    mode->StartTargetSelection(extractor, MissionDirection::Push);
    EXPECT_EQ(selectable(), (std::vector<std::string>{"Headquarters", "City", "Processor"}))
        << "every end that keeps products may receive, but not the sender";
    Press(ScreenOf(city), 1);
    EXPECT_EQ(mode->Receiver(), &city);
    mode->Cancel();
    EXPECT_TRUE(selectable().empty()) << "cancel";

    // Pulling, the other end sends: a city lists nothing to send.
    mode->StartTargetSelection(&city, MissionDirection::Pull);
    EXPECT_EQ(selectable(), (std::vector<std::string>{"Extractor", "Headquarters", "Processor"}));
    Press(ScreenOf(*extractor), 1);
    EXPECT_EQ(mode->Sender(), extractor);

    // A new selection from another end opens the ends anew; closing the view shuts them all.
    mode->StartTargetSelection(&processor, MissionDirection::Push);
    EXPECT_EQ(selectable(), (std::vector<std::string>{"Extractor", "Headquarters", "City"}));
    mode->CloseView();
    EXPECT_TRUE(selectable().empty()) << "closed";
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    Press(ScreenOf(processor), 1);
    // No car was picked, so no mission can start, yet the ends are shut all the same.
    mode->Confirm();
    EXPECT_TRUE(selectable().empty()) << "confirmed";
}

TEST_F(TargetSelectionModeTest, TheParabolaAndTheRoadLineJoinTheEndsUntilTheSelectionEnds)
{
    Stock(*extractor, {{"A", 4}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    ASSERT_NE(mode->Decor().Parabola(), nullptr);
    ASSERT_NE(mode->Decor().RoadLine(), nullptr);
    EXPECT_FLOAT_EQ(mode->Decor().ParabolaHeight(), 35) << "100 km apart: the full height";
    engine::SceneObject* first = mode->Decor().Parabola();

    ListedEnd& near = End("Near", {50, 0, 0});
    mode->ChooseTarget(near);
    // Half the distance gives half the height: 35 * 50 / 100 = 17.5.
    EXPECT_FLOAT_EQ(mode->Decor().ParabolaHeight(), 17.5f) << "50 km apart";
    // Choosing another end builds a new indicator object, so a pointer kept from before must not
    // be used afterwards.
    EXPECT_NE(mode->Decor().Parabola(), first);
    EXPECT_EQ(mode->Decor().Parabola()->Name(), "ParabolicIndicator");

    mode->Cancel();
    EXPECT_EQ(mode->Decor().Parabola(), nullptr);
    EXPECT_EQ(mode->Decor().RoadLine(), nullptr);
}

TEST_F(TargetSelectionModeTest, TheEstimateShowsTimeAndDistanceOnceACarIsChosen)
{
    Stock(*extractor, {{"A", 30}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    // With an offer but no car there is nothing to estimate, so both the text and the preview are
    // empty. The first pick fills them at once, without the slider's delay.
    EXPECT_TRUE(mode->MissionTimeText().empty());
    EXPECT_FALSE(mode->Preview());
    Grant("T0Car");
    ASSERT_TRUE(mode->PickVehicle("T0Car"));
    ASSERT_TRUE(mode->Preview());
    EXPECT_EQ(mode->Preview()->ProductsToDeliver(), (std::vector<ProductTransfer>{{"A", 30}}));
    EXPECT_FALSE(mode->MissionTimeText().empty());
    EXPECT_NE(mode->DistanceText().find("100"), std::string::npos) << mode->DistanceText();

    // Three moves within 0.15 s: one refresh, 0.2 s after the last.
    const int before = mode->RefreshCount();
    for (int amount : {20, 15, 10}) {
        mode->SetAmount(amount);
        mode->Advance(0.05);
    }
    EXPECT_EQ(mode->RefreshCount(), before);
    // The last move was 0.05 s old after the loop and is 0.2 s old now. The first move is 0.3 s
    // old, so a delay that did not restart with each move would already have refreshed.
    mode->Advance(0.15);
    EXPECT_EQ(mode->RefreshCount(), before);
    mode->Advance(0.06);
    // At 0.26 s after the last move, the three moves end in a single refresh, and its preview
    // holds the final amount of 10.
    EXPECT_EQ(mode->RefreshCount(), before + 1);
    EXPECT_EQ(mode->Preview()->ProductsToDeliver(), (std::vector<ProductTransfer>{{"A", 10}}));
}

/// One normal car kind and one bought with diamonds.
class PremiumCarsTest : public TargetSelectionModeTest
{
protected:
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> kinds;
    void SetUp() override
    {
        auto gold =
            Transport::Testing::Transporter("T9Gold", Core::VehicleType::Car, 2, 30, MapObjects::VehicleSubtype::Van);
        // The purchase currency is what marks a kind as premium; the T0Car kind keeps its default.
        gold->Purchase->CostCurrency = Core::CurrencyType::Premium;
        kinds.SetDefinitions({{"T0Car", Transport::Testing::Transporter("T0Car", Core::VehicleType::Car, 1, 10,
                                                                        MapObjects::VehicleSubtype::Minivan)},
                              {"T9Gold", gold}});
        // Set before the base SetUp, so that the region is built with these kinds. The pointer
        // refers to a fixture member, which lives as long as the test.
        externalDefinitions = &kinds;
        TargetSelectionModeTest::SetUp();
    }
};

TEST_F(PremiumCarsTest, APremiumCarTakesAFreeNormalSlotWhenItsOwnIsTaken)
{
    planning.Slots = VehicleSlotLayout::For(Core::VehicleType::Car, false, 0, "");
    Stock(*extractor, {{"A", 30}});
    Grant("T9Gold");
    Grant("T9Gold");
    Grant("T0Car");
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    // The test depends on a layout of exactly one normal and one premium slot; with more, the
    // refusals below would not happen.
    ASSERT_EQ(mode->Cars().NormalSlots().Slots().size(), 1U);
    ASSERT_EQ(mode->Cars().PremiumSlots().Slots().size(), 1U);

    EXPECT_TRUE(mode->PickVehicle("T9Gold"));
    EXPECT_EQ(mode->Cars().PremiumSlots().FreeSlotCount(), 0);
    // Two gold cars were granted, so this pick depends on slots alone and not on a lack of cars.
    EXPECT_TRUE(mode->PickVehicle("T9Gold")) << "the premium row is full: a normal slot";
    EXPECT_EQ(mode->Cars().NormalSlots().FreeSlotCount(), 0);
    EXPECT_FALSE(mode->PickVehicle("T0Car")) << "a normal car never takes a premium slot";
    EXPECT_EQ(mode->ChosenVehicles(), (std::vector<std::string>{"T9Gold", "T9Gold"}));

    // A tap on the normal slot's card gives that car back; the normal car fits then.
    const int before = mode->RefreshCount();
    // Frees the normal slot, which held the second gold car; the one in the premium slot stays
    // chosen. Unlike a slider move, this refreshes the estimate without waiting.
    mode->Cars().NormalSlots().TapCard(0);
    EXPECT_EQ(mode->ChosenVehicles(), (std::vector<std::string>{"T9Gold"}));
    EXPECT_EQ(mode->RefreshCount(), before + 1) << "the estimate follows at once";
    EXPECT_TRUE(mode->PickVehicle("T0Car"));
    mode->Confirm();
    ASSERT_EQ(manager->Missions().size(), 1U);
    // The gold car and the T0Car that took the freed slot: cars from both rows travel on one
    // mission.
    EXPECT_EQ(manager->Missions().front()->VehiclesOnMission().size(), 2U);
}

} // namespace
} // namespace QMX::Hud
