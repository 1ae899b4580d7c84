#include "hud/planning/TargetSelectionMode.hpp"

#include <gtest/gtest.h>

#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "transport/TransportTestKit.hpp"
#include "ui/contracts/HudSignals.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::MissionDirection;
using MapObjects::ProductTransfer;

/// An end that pushes and pulls fixed lists, like a building's targetable.
struct ListedEnd final : MapObjects::RegionalTargetable
{
    using RegionalTargetable::RegionalTargetable;
    std::vector<ProductTransfer> Pushes, Pulls;
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection direction) const override
    {
        return direction == MissionDirection::Push ? Pushes : Pulls;
    }
};

class PlanningRegion final : public IPlanningRegion
{
public:
    MapObjects::Targetable* Headquarters = nullptr;
    Transport::ITransporterVehicleSystem* System = nullptr;
    std::map<const MapObjects::Targetable*, std::map<std::string, int32_t>> Recipes;

    MapObjects::Targetable* ClosestRegionAccess(engine::Vec3) const override { return Headquarters; }
    MapObjects::Storage* StorageOf(const MapObjects::Targetable& end) const override { return end.AttachedStorage(); }
    std::optional<RecipeInputLookup> RecipeInputsOf(const MapObjects::Targetable& receiver) const override
    {
        const auto it = Recipes.find(&receiver);
        if (it == Recipes.end()) return std::nullopt;
        auto inputs = it->second;
        return RecipeInputLookup([inputs](const std::string& id) -> std::optional<int32_t> {
            const auto found = inputs.find(id);
            if (found == inputs.end()) return std::nullopt;
            return found->second;
        });
    }
    Transport::ITransporterVehicleSystem* Cars() const override { return System; }
};

class TargetSelectionModeTest : public Transport::Testing::TransportFixture
{
protected:
    engine::TweenManager tweens;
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
        bus.Declare<UI::StartMapViewSignal>(true);
        bus.Declare<UI::SpecialOfferHotTriggerSignal>(true);
        watches.push_back(bus.Subscribe<UI::StartMapViewSignal>([this](const auto&) { ++mapViews; }));
        watches.push_back(bus.Subscribe<UI::SpecialOfferHotTriggerSignal>([this](const auto& s) {
            if (s.Type == UI::SpecialOfferHotTriggerType::NoVehicles) ++hotOffers;
        }));
        extractor = &End("Extractor", {0, 0, 0});
        headquarters = &End("Headquarters", {100, 0, 0});
        planning.Headquarters = headquarters;
        planning.System = regional;

        engine::SceneObject& view = scene.CreateObject("TargetSelectionView");
        auto& canvas = view.AddComponent<engine::Canvas>();
        auto& group = view.AddComponent<engine::CanvasGroup>();
        mode = &view.AddComponent<TargetSelectionMode>(
            TargetSelectionServices{missionFactory.get(), manager.get(), &planning});
        mode->Setup(canvas, group, bus, tweens);
    }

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
        end.SetEntrancePosition(at);
        end.SetCanBeSelected(true);
        object.AddComponent<Transport::Testing::Place>(registry, kit.ids).Initialize(id, placeDefinition);
        return end;
    }

    void Stock(ListedEnd& end, std::vector<ProductTransfer> products)
    {
        for (const auto& p : products)
            end.AttachedStorage()->Deposit(p.ProductId, p.Amount);
        end.Pushes = std::move(products);
    }
};

TEST_F(TargetSelectionModeTest, TheHeadquartersIsPreselectedAndTheSliderStartsAtTheMaximum)
{
    Stock(*extractor, {{"A", 12}});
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
    EXPECT_EQ(mode->MaxAmount(), 5);

    // A receiver that pulls nothing takes everything the sender has; the slider moves both together.
    ListedEnd& city = End("City", {50, 0, 0});
    mode->ChooseTarget(city);
    EXPECT_EQ(mode->Receiver(), &city);
    EXPECT_EQ(mode->Offer().Products.size(), 2U);
    EXPECT_EQ(mode->MaxAmount(), 5);
    EXPECT_EQ(mode->SelectedProducts(), (std::vector<ProductTransfer>{{"B", 5}, {"C", 5}}));

    // A processor counts batches of its recipe input.
    ListedEnd& processor = End("Processor", {60, 0, 0});
    planning.Recipes[&processor] = {{"B", 4}};
    mode->ChooseTarget(processor);
    EXPECT_TRUE(mode->Offer().CountsBatches);
    EXPECT_EQ(mode->MaxAmount(), 2);
    EXPECT_EQ(mode->SelectedProducts(), (std::vector<ProductTransfer>{{"B", 8}}));

    // The sender itself is never the other end.
    mode->ChooseTarget(*extractor);
    EXPECT_EQ(mode->Receiver(), &processor);
}

TEST_F(TargetSelectionModeTest, AnEmptyOfferCannotBeConfirmed)
{
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    Grant("T0Car");
    EXPECT_TRUE(mode->PickVehicle("T0Car"));
    EXPECT_TRUE(mode->Offer().IsEmpty());
    EXPECT_EQ(mode->MaxAmount(), 0);
    EXPECT_FALSE(mode->CanConfirmMissionSelection());
    mode->Confirm();
    EXPECT_TRUE(manager->Missions().empty());
    EXPECT_EQ(mapViews, 1) << "the selection still ends";
}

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
    EXPECT_TRUE(mode->PendingRefresh().IsRunning());
    ASSERT_TRUE(mode->CanConfirmMissionSelection());
    mode->Confirm();

    ASSERT_EQ(manager->Missions().size(), 1U);
    const auto& mission = *manager->Missions().front();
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

TEST_F(TargetSelectionModeTest, CancelHintsAtAnOfferOnlyWithoutAReadyCar)
{
    Stock(*extractor, {{"A", 3}});
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    mode->Cancel();
    EXPECT_EQ(hotOffers, 1);
    Grant("T0Car");
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    mode->Cancel();
    EXPECT_EQ(hotOffers, 1);
    EXPECT_EQ(mapViews, 2);
}

TEST_F(TargetSelectionModeTest, PullMakesTheTappedEndTheSender)
{
    Stock(*headquarters, {{"A", 9}});
    extractor->Pulls = {{"A", 0}};
    mode->StartTargetSelection(extractor, MissionDirection::Pull);
    EXPECT_EQ(mode->Sender(), headquarters);
    EXPECT_EQ(mode->Receiver(), extractor);
    EXPECT_EQ(mode->MaxAmount(), 9);
}

} // namespace
} // namespace QMX::Hud
