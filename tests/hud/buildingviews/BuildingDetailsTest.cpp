// The buildings' details content in the real HUD over a real building system: the headquarters' storage, a bought
// extractor's construction with its progress and claim, then its production, collection and send panel, all
// driven by injected taps.

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/products/Product.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;

/// A label's text without its rich-text tags.
std::string Plain(const std::string& rich)
{
    // Drops everything from a '<' up to the next '>', so "<b>42</b>" becomes "42". A '<' that is
    // never closed would swallow the rest of the text.
    std::string out;
    bool inTag = false;
    for (char c : rich) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}
using QMX::Core::PurchasableState;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// Opens the details through the same signal as the HUD and looks up parts by their path, so the
// tests depend on the names of the scene objects.
struct BuildingDetails : hudtest::HudWithBuildings
{
    // Enough money that the purchases in these tests do not fail over their price.
    BuildingDetails() { kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e6; }
    // Fires the signal and gives the HUD two steps to build the content. Content, In and Header
    // look inside the opened view, so they need this first.
    void Open(engine::SceneObject& building)
    {
        QMX::Core::ObjectDetailViewOpenIntent intent;
        intent.DetailedObject = engine::Ref<engine::SceneObject>(&building);
        kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
        Step(2);
    }
    engine::SceneObject& Content() { return *At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/TabContent"); }
    std::string TextAt(const std::string& path) { return TextOf(Content(), path); }
    // Gives null for a path that does not exist. Tests use that to tell a part that is missing
    // from one that is there but hidden.
    engine::SceneObject* In(const std::string& path) { return Find(Content(), path); }
    engine::SceneObject* Header(const std::string& name)
    {
        return Find(*At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/Tabs"), "Headers/" + name);
    }
};

TEST_F(BuildingDetails, TheHeadquartersShowTheRegionsStorageByTier)
{
    system->SpawnMainBuilding();
    // Both deposits come before the view opens, so the first amounts prove that it reads the
    // existing stock and the later deposit proves that it refreshes.
    regionStorage->Deposit("B", 40);
    regionStorage->Deposit("A", 1200);
    Open(system->MainRegionAccessBuilding()->Object());
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
    EXPECT_EQ(TextOf(*At("ObjectDetailsView/DetailsPanel/BasicDetailsPanel"), "Name"),
              Def("MainRegionAccessBuilding").TranslatedName());
    EXPECT_EQ(TextAt("RegionAccessBuildingDetailsView/StorageTitle"), Translator::GetTranslation(T::StorageLabel));
    EXPECT_EQ(Plain(TextAt("RegionAccessBuildingDetailsView/Storage/A/Amount/Value")), "1200");
    EXPECT_EQ(Plain(TextAt("RegionAccessBuildingDetailsView/Storage/B/Amount/Value")), "40");
    // The view follows the storage while it is open.
    regionStorage->Deposit("B", 2);
    Step(2);
    EXPECT_EQ(Plain(TextAt("RegionAccessBuildingDetailsView/Storage/B/Amount/Value")), "42");
}

TEST_F(BuildingDetails, AnExtractorIsBuiltClaimedAndCollected)
{
    system->SpawnMainBuilding();
    // A bought building starts as a construction site, while SpawnBuilding, used by other tests
    // here, gives one that already operates. Buying can yield null, hence the check before the
    // reference is taken.
    engine::SceneObject* bought = system->BuyBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    ASSERT_NE(bought, nullptr);
    engine::SceneObject& built = *bought;
    Step(2);
    Open(built);
    EXPECT_EQ(TextAt("BuildingConstructionDetailsView/MainHeadline"),
              Translator::GetTranslation(T::BuildingConstructionDetailTitle));
    EXPECT_TRUE(In("BuildingConstructionDetailsView/ConstructionProgress")->ActiveSelf());
    EXPECT_FALSE(In("BuildingConstructionDetailsView/ActionDecider/Claim")->ActiveSelf());
    EXPECT_TRUE(In("BuildingConstructionDetailsView/ActionDecider/Cancel")->ActiveSelf());

    // The construction ends while the panel is open: the headline turns to the claim and the progress hides.
    auto* purchasable = built.GetComponent<QMX::MapObjects::Purchasable>();
    // One second past the full construction time, so that the end is surely crossed. Frame moves
    // the building's world on, and the steps after it let the open panel notice.
    kit.Frame(system->GetFinalConstructionTime(Def("BeetrootExtractor")) + 1);
    Step(2);
    // Stops the test here if the site is not ready, as the claim button tapped below would mean
    // nothing.
    ASSERT_EQ(purchasable->State(), PurchasableState::PurchaseClaim);
    EXPECT_EQ(TextAt("BuildingConstructionDetailsView/MainHeadline"),
              Translator::GetTranslation(T::ConstructionDetailsMainLabelClaimReady));
    EXPECT_FALSE(In("BuildingConstructionDetailsView/ConstructionProgress")->ActiveSelf());
    // The claim completes the purchase and also closes the details, which is why the building has
    // to be opened again below.
    Tap(*In("BuildingConstructionDetailsView/ActionDecider/Claim"));
    EXPECT_EQ(purchasable->State(), PurchasableState::Purchased);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);

    // Operating: its production and an empty buffer offer the send panel.
    Open(built);
    const std::string base = "ExtractorBuildingDetailsView/ExtractorActionDecider/";
    auto* extractor = built.GetComponent<QMX::MapObjects::ProductExtractor>();
    // Amount and cycle time are taken from the extractor itself, so the check holds when the
    // building's numbers are changed.
    EXPECT_EQ(TextAt("ExtractorBuildingDetailsView/Production"),
              Translator::GetTranslation(T::EveryXLabel,
                                         {engine::LogValue::From(static_cast<int64_t>(extractor->ProductionAmount())),
                                          engine::LogValue::From(QMX::Core::TimeFormatter::SecondsToTimeString(
                                              extractor->Work()->FullProgressTime()))}));
    // The send panel and the collection share one place: just one of them is active, and the
    // buffer's content decides which.
    EXPECT_TRUE(In(base + "SetDestination")->ActiveSelf());
    EXPECT_FALSE(In(base + "ResourceCollection")->ActiveSelf());

    auto* buffer = built.GetComponent<QMX::MapObjects::StorageBuffer>();
    // Two products, so that the text has to name one and sum up the rest: 12 of A lead, and B's 3
    // appear as the others.
    buffer->Deposit("A", 12);
    buffer->Deposit("B", 3);
    Step(2);
    EXPECT_TRUE(In(base + "ResourceCollection")->ActiveSelf()) << "a full buffer is collected first";
    EXPECT_FALSE(In(base + "SetDestination")->ActiveSelf());
    const std::string info = TextAt(base + "ResourceCollection/Info");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. A
    // no-break space has to follow the amount.
    EXPECT_EQ(info.rfind("x12\u00A0", 0), 0u) << info;
    EXPECT_NE(info.find(Translator::GetTranslation(T::CollectButtonOtherLabel, {engine::LogValue::From("3")})),
              std::string::npos)
        << info;

    // Collecting empties the buffer into the building's own storage, where the 12 of A must
    // arrive.
    Tap(*In(base + "ResourceCollection/Collect"));
    EXPECT_TRUE(buffer->IsEmpty());
    auto* storage = built.GetComponent<QMX::MapObjects::Storage>();
    EXPECT_EQ(storage->GetStoredProductAmount("A"), 12);
    EXPECT_TRUE(In(base + "SetDestination")->ActiveSelf()) << "an empty buffer offers sending";
    EXPECT_FALSE(In(base + "ResourceCollection")->ActiveSelf());
}

TEST_F(BuildingDetails, ACancelConfirmedAfterTheConstructionEndedDoesNothing)
{
    system->SpawnMainBuilding();
    engine::SceneObject* bought = system->BuyBuilding(Def("SaltExtractor"), {80, 12, 0}, 0, engine::Vec3{80, 0, 0});
    ASSERT_NE(bought, nullptr);
    engine::SceneObject& built = *bought;
    Step(2);
    Open(built);
    // The tap only asks for confirmation: the log gains one entry, and the site stays as it is
    // until the callback runs.
    Tap(*In("BuildingConstructionDetailsView/ActionDecider/Cancel"));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0], "confirm " + Translator::GetTranslation(T::ConstructionCancelDialogTitle));
    // Lets the construction end while the question is still open, so the later confirmation meets
    // a state that can no longer be cancelled.
    kit.Frame(system->GetFinalConstructionTime(Def("SaltExtractor")) + 1);
    ASSERT_TRUE(dialogs.LastConfirm);
    // Runs the stored callback as a late press on the dialog would. The site must stay claimable
    // and its details open.
    dialogs.LastConfirm();
    EXPECT_EQ(built.GetComponent<QMX::MapObjects::Purchasable>()->State(), PurchasableState::PurchaseClaim);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
}

TEST_F(BuildingDetails, AnExtractorHeldBackByItsFullBufferSaysSoAndHidesItsCycle)
{
    system->SpawnMainBuilding();
    engine::SceneObject& built =
        system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    auto* extractor = built.GetComponent<QMX::MapObjects::ProductExtractor>();
    Open(built);
    const std::string base = "ExtractorBuildingDetailsView/";
    auto* buffer = built.GetComponent<QMX::MapObjects::StorageBuffer>();
    // Notice and cycle are opposites: the status text shows while the extractor is held back, and
    // the progress row while it works.
    struct Case
    {
        bool full;
        QMX::MapObjects::ProductExtractorState state;
        bool notice, cycle;
    };
    // The order matters, since the second row takes out what the first put in. It also shows that
    // an extractor which turned itself off starts again without help.
    for (const Case& c : {Case{true, QMX::MapObjects::ProductExtractorState::TurnedOff, true, false},
                          Case{false, QMX::MapObjects::ProductExtractorState::TurnedOn, false, true}}) {
        SCOPED_TRACE(c.full ? "full" : "emptied");
        const std::string product = extractor->ProductionData()->ProducedProduct()->ProductId();
        // A deposit of the whole buffer size leaves no room for another cycle's output, and
        // transferring the same amount empties it again.
        if (c.full)
            buffer->Deposit(product, buffer->BufferSize());
        else
            buffer->Transfer({{product, buffer->BufferSize()}}); // collected
        kit.Frame(extractor->Work()->FullProgressTime() + 1);    // the extractor looks at its buffer as a cycle ends
        Step(2);
        // Checked before the view, so that a wrong state of the extractor is not mistaken for a
        // fault of the display.
        ASSERT_EQ(extractor->CurrentState(), c.state);
        EXPECT_EQ(In(base + "State/Status")->ActiveSelf(), c.notice);
        EXPECT_EQ(In(base + "State/ExtractionProgress/Row")->ActiveSelf(), c.cycle);
    }
    // The label is hidden after the second row but keeps its last text, so it can still be read
    // here.
    EXPECT_EQ(TextAt(base + "State/Status"), Translator::GetTranslation(T::ProductExtractorStatusLackingFreeSpace));
    EXPECT_NE(In(base + "Buffer/StoredOutput/ProductIcon"), nullptr);
    // The buffer was emptied by the second row, so the count is 0 and only its size varies with
    // the building.
    EXPECT_EQ(TextAt(base + "Buffer/Info"), "0 / " + std::to_string(buffer->BufferSize()));
}

TEST_F(BuildingDetails, AProcessorsDetailsShowItsRecipeAndJobs)
{
    system->SpawnMainBuilding();
    engine::SceneObject& built =
        system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    Open(built);
    const std::string base = "ProcessorBuildingDetailsView/";
    ASSERT_NE(In(base + "Recipe/Input1"), nullptr);
    // No job has been ordered, so the processor waits; the recipe, the job slots and the output's
    // icon must be there all the same.
    EXPECT_EQ(TextAt(base + "State/Status"), Translator::GetTranslation(T::ProductProcessorStatusAwaitingOrders));
    EXPECT_FALSE(In(base + "Actions/JobQueue/Slots")->Children().empty());
    EXPECT_NE(In(base + "Actions/StoredOutput/ProductIcon"), nullptr);
}

TEST_F(BuildingDetails, TheUpgradeTabOpensFromTheDetailsAndLeadsBack)
{
    system->SpawnMainBuilding();
    engine::SceneObject& built =
        system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    Open(built);
    // The pointer is kept while other buildings are opened below, since the same view shows each
    // of them.
    auto* view = At("ObjectDetailsView")->GetComponent<ObjectDetailsView>();
    Tap(*Header("UpgradableTab"));
    Step(2);
    // The view's own key is checked as well as the content, so that a tab drawn under the wrong
    // key is noticed.
    EXPECT_EQ(view->OpenTab(), ObjectDetailViewTabs::UpgradeTabkey);
    ASSERT_NE(In("UpgradeDetailsView/Strip/LevelIcons/Level1"), nullptr);
    Tap(*In("UpgradeDetailsView/Header/Details"));
    Step(2);
    EXPECT_EQ(view->OpenTab(), ObjectDetailViewTabs::GeneralTabKey);
    EXPECT_NE(In("ProcessorBuildingDetailsView"), nullptr);

    // Asked for by name, the tab opens at once; a building under construction has none and shows its details.
    QMX::Core::ObjectDetailViewOpenIntent intent;
    intent.DetailedObject = engine::Ref<engine::SceneObject>(&built);
    // Names the tab in the request, so the upgrades must open without a tap on their header.
    intent.TabToOpen = ObjectDetailViewTabs::UpgradeTabkey;
    kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
    Step(2);
    EXPECT_EQ(view->OpenTab(), ObjectDetailViewTabs::UpgradeTabkey);
    engine::SceneObject* site = system->BuyBuilding(Def("SaltExtractor"), {80, 12, 0}, 0, engine::Vec3{80, 0, 0});
    ASSERT_NE(site, nullptr);
    // The intent is reused and still asks for the upgrade tab, which a construction site cannot
    // offer. The view must fall back to the general tab.
    intent.DetailedObject = engine::Ref<engine::SceneObject>(site);
    kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
    Step(2);
    EXPECT_EQ(view->OpenTab(), ObjectDetailViewTabs::GeneralTabKey);
    // The header object still exists for the site and is only hidden, hence the test for activity
    // and not for null.
    EXPECT_FALSE(Header("UpgradableTab")->ActiveInHierarchy());
}

TEST_F(BuildingDetails, TheWayToTheUpgradesShowsOnlyOnceUpgradesAreUnlocked)
{
    // Before the upgrade lesson a tap on the title bar's Upgrade would open nothing: neither it nor the tab's
    // header shows, in the headquarters' details as in a factory's; the unlock brings both while they are open.
    progress.AllUnlocked = false;
    system->SpawnMainBuilding();
    engine::SceneObject& factory =
        system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    // Both buildings are taken through the same steps, and the trace names the one that failed.
    for (engine::SceneObject* building : {&system->MainRegionAccessBuilding()->Object(), &factory}) {
        SCOPED_TRACE(building->Name());
        Open(*building);
        ASSERT_NE(In("UpgradeTab"), nullptr) << "the upgradable building has its way to the upgrades";
        // Tested in the hierarchy, since the way to the upgrades may be hidden by itself or by a
        // parent.
        EXPECT_FALSE(In("UpgradeTab")->ActiveInHierarchy());
        EXPECT_FALSE(Header("UpgradableTab")->ActiveInHierarchy());
        // Unlocks while the details are open and without opening them again, so the view has to
        // react to the change by itself.
        progress.Unlock(QMX::Core::ProgressUnlockType::BuildingUpgrades);
        Step(2);
        EXPECT_TRUE(In("UpgradeTab")->ActiveInHierarchy()) << "the unlock shows it in the open details";
        Tap(*In("UpgradeTab"));
        Step(2);
        EXPECT_EQ(At("ObjectDetailsView")->GetComponent<ObjectDetailsView>()->OpenTab(),
                  ObjectDetailViewTabs::UpgradeTabkey)
            << "and its tap opens the upgrades";
        // The progress is shared by both rounds, so it is locked again for the second building to
        // start without upgrades.
        progress.Lock(QMX::Core::ProgressUnlockType::BuildingUpgrades);
    }
}

TEST_F(BuildingDetails, TheTradeCentreNamesItsPriceAndBuysAUtilityCurrencyOnlyWithTheMoney)
{
    engine::SceneObject& centre =
        system->SpawnBuilding(Def("TradeCenterBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    Open(centre);
    // Read before any purchase; the two checks below want the currency and the amount of 1500
    // somewhere in the text, not an exact wording.
    const std::string cost = TextAt("TradeCenterBuildingDetailsView/Cost");
    EXPECT_NE(cost.find("coin"), std::string::npos) << cost;
    EXPECT_NE(cost.find("1500"), std::string::npos) << cost;
    using C = QMX::Core::CurrencyType;
    // The first row pays 1500 of 1600, which leaves 100 and brings one of Lands. The second has
    // 100, too little, so a top-up dialog opens and nothing is paid.
    struct Case
    {
        double money;
        const char* dialog; // none: bought
        double lands, moneyAfter;
    } const cases[] = {{1600, nullptr, 1, 100}, {100, "topup 1500 0 store", 1, 100}};
    for (const Case& c : cases) {
        // Money is set anew for each row but Lands is not, so the 1 expected in the second row is
        // the one bought in the first. The rows cannot be swapped.
        kit.currencies.Balance[C::Money] = c.money;
        dialogs.Log.clear();
        // The buttons are named after the number of their currency, so the path is built from the
        // enum's value.
        Tap(*In("TradeCenterBuildingDetailsView/Buy/Buy" + std::to_string(static_cast<int>(C::Lands))));
        // A row without a dialog expects an empty log, so a purchase that also asked something
        // would fail.
        EXPECT_EQ(dialogs.Log, c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{});
        EXPECT_DOUBLE_EQ(kit.currencies.Balance[C::Lands], c.lands) << c.money;
        EXPECT_DOUBLE_EQ(kit.currencies.Balance[C::Money], c.moneyAfter) << c.money;
    }
}

} // namespace
