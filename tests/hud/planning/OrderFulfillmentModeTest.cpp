/*
 * Drives the order fulfilment mode from a list of needs to a sent mission or a cancel. The fixture
 * builds the mode over a planning region whose headquarters and car system come from the transport
 * fixture. StartWithNeeds works out the products from needs and stock, a picked car brings the
 * estimate and lets the selection be confirmed, and Confirm hands the mission to the manager. The
 * fixture also counts the signals that ask for the map view.
 */
#include "hud/planning/OrderFulfillmentMode.hpp"

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "hud/planning/PlanningTestKit.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/TransportTestKit.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::ProductTransfer;

using Region = Testing::PlanningRegion;

class OrderFulfillmentModeTest : public Transport::Testing::TransportFixture
{
protected:
    engine::TweenManager tweens;
    Region planning;
    OrderFulfillmentMode* mode = nullptr;
    MapObjects::MapObjectDecorSystem* decor = nullptr;
    int mapViews = 0;
    engine::Subscription watch;

    void SetUp() override
    {
        SetUpRegion();
        bus.Declare<Core::StartMapViewSignal>(true);
        bus.Declare<UI::SpecialOfferHotTriggerSignal>(true);
        watch = bus.Subscribe<Core::StartMapViewSignal>([this](const auto&) { ++mapViews; });
        // The pick place stands for the headquarters, the drop place for the city.
        planning.Headquarters = pick;
        planning.System = regional;
        engine::SceneObject& view = scene.CreateObject("OrderFulfillmentView");
        auto& canvas = view.AddComponent<engine::Canvas>();
        auto& group = view.AddComponent<engine::CanvasGroup>();
        decor = &scene.CreateObject("Decor").AddComponent<MapObjects::MapObjectDecorSystem>(
            MapObjects::MapObjectDecorLibrary{}, &bus, nullptr, &frames);
        mode = &view.AddComponent<OrderFulfillmentMode>(MissionSender{missionFactory.get(), manager.get(), &bus},
                                                        &planning, RoadPlanningServices{&routes, decor});
        // Each test gets the mode set up but not started, and fills the headquarters' storage
        // before calling StartWithNeeds.
        mode->Setup(canvas, group, bus, tweens);
    }
};

TEST_F(OrderFulfillmentModeTest, SendsOnlyWhatIsLackingFromTheHeadquarters)
{
    pick->AttachedStorage()->Deposit("A", 100);
    pick->AttachedStorage()->Deposit("B", 100);
    // The amounts are what is still lacking, not the size of the order: A at 0 is left out
    // although 100 are held.
    mode->StartWithNeeds(drop, {{"A", 0}, {"B", 40}});
    EXPECT_EQ(mode->Sender(), pick);
    EXPECT_EQ(mode->Products(), (std::vector<ProductTransfer>{{"B", 40}}));
    EXPECT_FALSE(mode->CanConfirmMissionSelection()) << "no car";
    Grant("T0Car");
    ASSERT_TRUE(mode->Cars().Pick("T0Car"));
    ASSERT_TRUE(mode->CanConfirmMissionSelection());
    mode->Confirm();
    ASSERT_EQ(manager->Missions().size(), 1U);
    const auto& mission = *manager->Missions().front();
    EXPECT_EQ(mission.OwnerId(), drop->RelatedObjectId()) << "the city owns the mission";
    EXPECT_EQ(mission.ProductsToTransport(), (std::vector<std::pair<std::string, int64_t>>{{"B", 40}}));
    EXPECT_EQ(mapViews, 1);
}

TEST_F(OrderFulfillmentModeTest, NeverMoreThanTheHeadquartersHold)
{
    pick->AttachedStorage()->Deposit("A", 7);
    mode->StartWithNeeds(drop, {{"A", 30}, {"C", 5}});
    // Of the 30 A lacking, the 7 in stock are listed; C has no stock and gets no entry.
    EXPECT_EQ(mode->Products(), (std::vector<ProductTransfer>{{"A", 7}}));

    // A second start replaces the first one's needs: the 7 A are still in stock but are no longer
    // asked for, so the list is empty.
    mode->StartWithNeeds(drop, {{"C", 5}});
    Grant("T0Car");
    ASSERT_TRUE(mode->Cars().Pick("T0Car"));
    EXPECT_TRUE(mode->Products().empty());
    EXPECT_FALSE(mode->CanConfirmMissionSelection()) << "nothing left to send";
    // Confirm is called although confirming is refused. It creates no mission, yet it still asks
    // for the map, and that is the one signal counted below, so neither start fired one.
    mode->Confirm();
    EXPECT_TRUE(manager->Missions().empty());
    EXPECT_EQ(mapViews, 1);
}

TEST_F(OrderFulfillmentModeTest, TheEndsAreJoinedAndTheEstimateFollowsTheCars)
{
    pick->AttachedStorage()->Deposit("B", 100);
    mode->StartWithNeeds(drop, {{"B", 40}});
    ASSERT_NE(mode->Decor().Parabola(), nullptr);
    ASSERT_NE(mode->Decor().RoadLine(), nullptr);
    // At a distance of 100 the parabola has just reached its full height of 35; a shorter way
    // would give a lower one.
    EXPECT_FLOAT_EQ(mode->Decor().ParabolaHeight(), 35) << "100 km apart";
    EXPECT_FALSE(mode->Estimate().Preview());

    Grant("T0Car");
    ASSERT_TRUE(mode->Cars().Pick("T0Car"));
    ASSERT_TRUE(mode->Estimate().Preview());
    EXPECT_FALSE(mode->Estimate().MissionTimeText().empty());
    EXPECT_NE(mode->Estimate().DistanceText().find("100"), std::string::npos);

    // The length is the language's own text of it.
    engine::Localization texts;
    texts.AddEntry("en", "QMXLang", "DistanceValue", "{0:0.##} {1:choose(Kilometers|Miles):Kilometer|Meilen}");
    // The database is handed over by address and texts is local to the test, so it is taken out
    // again before the checks that follow.
    UI::Translator::SetStringDatabase(&texts);
    // The distance text was made before the database was set. Freeing the car and picking it again
    // makes the mode write the text anew, this time from the entry above.
    mode->Cars().Free("T0Car");
    ASSERT_TRUE(mode->Cars().Pick("T0Car"));
    UI::Translator::SetStringDatabase(nullptr);
    EXPECT_NE(mode->Estimate().DistanceText().find("Kilometer"), std::string::npos) << mode->Estimate().DistanceText();

    // Giving the last car back keeps the last preview but turns confirm off.
    mode->Cars().Free("T0Car");
    EXPECT_TRUE(mode->Estimate().Preview());
    EXPECT_FALSE(mode->CanConfirmMissionSelection());
    mode->Cancel();
    EXPECT_EQ(mode->Decor().Parabola(), nullptr);
    EXPECT_EQ(mode->Decor().RoadLine(), nullptr);
}

} // namespace
} // namespace QMX::Hud
