// The marks the tutorial finds the HUD's elements by, in the real HUD: every named element carries a screen-space
// pointer target and an overlay cut-out with its id, the controls a lesson waits on stay usable while it gates the
// others, and what is made at run time (cards, the handle, details content) announces itself as it appears.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/TutorialMarks.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"

namespace {

using namespace QMX::Hud;
using QMX::Core::PointableObjectId;
using QMX::Core::PointablePointerType;
using QMX::Core::TutorialTrigger;
using Id = PointableObjectId;
using Kind = PointablePointerType;

// One row of the tables below, checked by ExpectMarked. Path is looked up from the base object
// passed beside the row, and an empty Path means that base itself. The row's id must be found on
// both a pointer target and an overlay cut-out there. When KeptUsableFor holds a trigger, the
// element must also carry a Button and a gate for it; left at nullopt, that part is skipped.
struct Case
{
    Id Element;
    std::string Path;
    Kind Pointer;
    /// The lesson's trigger the element's control stays usable for, if any.
    std::optional<TutorialTrigger> KeptUsableFor = std::nullopt;
};

// Records, in firing order, the ids announced by the two spawn signals, so a test can tell what
// was announced as well as what stands in the scene. The lists only grow unless a test clears
// them. The subscriptions are declared after the lists they write to and are therefore destroyed
// before them.
struct TutorialMarks : hudtest::HudWithBuildings
{
    std::vector<Id> pointablesSpawned, unmasksSpawned;
    std::vector<engine::Subscription> subs;

    TutorialMarks()
    {
        kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e6;
        // Listening begins here, after the base fixture's constructor has run, so marks announced
        // during that construction are not in the lists. Elements that stand from the start are
        // therefore checked by their components, and the lists serve for what appears later.
        subs.push_back(kit.bus.Subscribe<QMX::Core::PointableObjectSpawnedSignal>(
            [this](const auto& s) { pointablesSpawned.push_back(s.Id); }));
        subs.push_back(kit.bus.Subscribe<QMX::Core::TutorialUnmaskElementSpawnedSignal>(
            [this](const auto& s) { unmasksSpawned.push_back(s.Id); }));
    }

    static bool Has(const std::vector<Id>& ids, Id id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

    // Opens the details by firing the start signal with a reference to the building, so the
    // building must already be spawned. Handlers that watch the bus have to be subscribed before
    // the call, because the opening and its trigger happen inside it.
    void Open(engine::SceneObject& building)
    {
        QMX::Core::ObjectDetailViewOpenIntent intent;
        intent.DetailedObject = engine::Ref<engine::SceneObject>(&building);
        kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
        Step(2);
    }
    // Parent of the mode views. Table paths begin with a view's own name, such as "MapView/...",
    // when this is the base.
    engine::SceneObject& Views() { return *Find(Root(), "ModeViews"); }
    // The object below which the details of the opened building are made. The first part of a path
    // under it depends on what is shown: an extractor, a processor, a construction or the upgrades
    // tab each have their own view there.
    engine::SceneObject& Content() { return *At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/TabContent"); }

    /// Both marks with the case's id on the element, in screen space, and the control's gate when it has one.
    void ExpectMarked(engine::SceneObject& base, const Case& c)
    {
        SCOPED_TRACE(std::string(QMX::Core::EnumName(c.Element)) + " at " + c.Path);
        engine::SceneObject* element = c.Path.empty() ? &base : Find(base, c.Path);
        // A fatal assertion leaves only this helper, so a loop over a table goes on to its next
        // row after a failed one; the scoped trace tells which row it was.
        ASSERT_NE(element, nullptr);
        // One object can carry several marks: the camera controls' anchor has one for dragging and
        // one for pinching. The search therefore goes by id instead of taking the first component.
        const auto pointables = element->GetComponents<QMX::Core::PointableObject>();
        const auto pointable = std::find_if(pointables.begin(), pointables.end(),
                                            [&](const QMX::Core::PointableObject* p) { return p->Id() == c.Element; });
        ASSERT_NE(pointable, pointables.end());
        EXPECT_EQ((*pointable)->PointerType(), c.Pointer);
        EXPECT_FALSE((*pointable)->IsWorldSpace());
        const auto unmasks = element->GetComponents<QMX::Core::TutorialUnmaskElement>();
        EXPECT_TRUE(std::any_of(unmasks.begin(), unmasks.end(), [&](const QMX::Core::TutorialUnmaskElement* u) {
            return u->ElementId() == c.Element;
        }));
        // Exactly one element of the id in the whole HUD: the finders take the first they meet.
        EXPECT_EQ(QMX::Core::FindPointables(Root(), c.Element).size(), 1u);
        if (!c.KeptUsableFor) return;
        auto* button = element->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        // The gate has to name both the expected trigger and the very button on this element. A
        // gate with the right trigger but another control would leave the lesson's own button
        // blocked, so either half alone does not pass.
        const auto gates = element->GetComponents<QMX::Core::TutorialSelectable>();
        EXPECT_TRUE(std::any_of(gates.begin(), gates.end(), [&](const QMX::Core::TutorialSelectable* s) {
            return s->ActiveForExpectedTrigger() == *c.KeptUsableFor && s->Selectable() == button;
        }));
    }
};

TEST_F(TutorialMarks, TheHudsOwnElementsCarryTheirMarksFromTheStart)
{
    const std::string tabs = "ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/Tabs/Headers/";
    // The two camera rows share one path and differ in id and pointer type. The two tab rows leave
    // the trigger out, because ExpectMarked looks for the button on the marked element itself,
    // while a tab's button is searched for below its header.
    const Case cases[] = {
        {Id::BuildButton, "MapView/RegionalButtons/BuildButton", Kind::Tap, TutorialTrigger::BuildButtonTap},
        {Id::ViewChangeButton, "MapView/MapButtons/ViewToggle", Kind::Tap, TutorialTrigger::SwitchedToGlobalView},
        {Id::BasicCameraControlsDrag, "MapView/CameraControlsAnchor", Kind::Drag},
        {Id::BasicCameraControlsZoom, "MapView/CameraControlsAnchor", Kind::Pinch},
        {Id::UtilityCurrencyCounters, "MapView/Counters/UtilityCurrencyCounters", Kind::LookAt},
        {Id::BuildingSelectionConfirmButton, "ConstructionSelectionView/SelectionPanel/Confirm", Kind::Tap,
         TutorialTrigger::BuildingConstructionSelectionConfirmation},
        {Id::BuildingPlacementConfirmButton, "ConstructionPlacementView/PlacementPanel/Confirm", Kind::Tap,
         TutorialTrigger::BuildingConstructionPlacementConfirmation},
        {Id::DetailsViewCloseButton, "ObjectDetailsView/DetailsPanel/BasicDetailsPanel/Close", Kind::Tap,
         TutorialTrigger::DetailsViewClosed},
        {Id::UpgradesTab, tabs + "UpgradableTab", Kind::Tap},
        {Id::GlobalProductionTab, tabs + "RegionProductionTabTab", Kind::Tap},
    };
    for (const Case& c : cases)
        ExpectMarked(Views(), c);
    // The tab headers' own buttons are the controls kept usable.
    for (const auto& [header, trigger] :
         {std::pair{"UpgradableTab", TutorialTrigger::UpgradesTabSelected},
          std::pair{"RegionProductionTabTab", TutorialTrigger::GlobalProductionTabOpened}}) {
        // The search includes inactive children, and the gates are then read from the button's own
        // object, not from the header. Exactly one gate is demanded, so the trigger compared is
        // the only one that can keep this tab usable.
        auto* button = At(tabs + header)->GetComponentInChildren<engine::Button>(true);
        ASSERT_NE(button, nullptr) << header;
        const auto gates = button->Object().GetComponents<QMX::Core::TutorialSelectable>();
        ASSERT_EQ(gates.size(), 1u) << header;
        EXPECT_EQ(gates[0]->ActiveForExpectedTrigger(), trigger) << header;
    }
}

TEST_F(TutorialMarks, TheConstructionCardsAndTheHandleAnnounceThemselvesWhenTheyAreSetUp)
{
    Tap(*At("MapView/RegionalButtons/BuildButton"));
    Step(2);
    struct Card
    {
        Id Element;
        const char* BuildingTypeId;
        TutorialTrigger Selected;
    } const cards[] = {
        {Id::T0BuildingCard, "BeetrootExtractor", TutorialTrigger::T0BuildingConstructionSelected},
        {Id::T1BuildingCard, "SugarProcessingBuilding", TutorialTrigger::T1BuildingConstructionSelected}};
    for (const Card& card : cards) {
        SCOPED_TRACE(card.BuildingTypeId);
        // The cards did not stand when the fixture began to listen; the tap on the build button
        // opened the selection that sets them up. Their announcements must therefore be in the
        // recorded lists by now.
        EXPECT_TRUE(Has(pointablesSpawned, card.Element));
        EXPECT_TRUE(Has(unmasksSpawned, card.Element));
        const auto marks = QMX::Core::FindPointables(Root(), card.Element);
        ASSERT_EQ(marks.size(), 1u);
        engine::SceneObject& icon = marks[0]->Object();
        EXPECT_EQ(icon.Name(), "IconButton");
        EXPECT_EQ(marks[0]->PointerType(), Kind::Tap);
        EXPECT_FALSE(marks[0]->IsWorldSpace());
        // Walks up from the marked icon to the card that owns it and compares the building type,
        // which proves that the mark sits on the right card and not merely on some card.
        auto* view = icon.GetComponentInParent<BuildingSelectionCardUI>(true);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->BuildingDefinition()->BuildingTypeId(), card.BuildingTypeId);
        // The icon itself is the base here, hence the empty path. The card's row adds the
        // selection trigger, so the icon's button must also be gated for it.
        ExpectMarked(icon, {card.Element, "", Kind::Tap, card.Selected});
    }

    // The handle's tip is marked once a shadow stands to be dragged.
    EXPECT_FALSE(Has(pointablesSpawned, Id::ConstructionHandle));
    // Follows the player's path: tapping the marked card chooses the building, and the confirm
    // button then switches to placement. The handle's mark was absent just before, so finding it
    // afterwards ties it to the placement mode.
    Tap(QMX::Core::FindPointables(Root(), Id::T0BuildingCard)[0]->Object());
    Step(2);
    Tap(*At("ConstructionSelectionView/SelectionPanel/Confirm"));
    Step(2);
    ASSERT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionPlacementView);
    EXPECT_TRUE(Has(pointablesSpawned, Id::ConstructionHandle));
    ExpectMarked(Views(), {Id::ConstructionHandle, "ConstructionPlacementView/Markers/HandleTip", Kind::Drag});
}

TEST_F(TutorialMarks, TheDetailsContentIsMarkedAsItIsMadeAndBeforeItsLessonsTriggerFires)
{
    system->SpawnMainBuilding();
    const std::string extractor = "ExtractorBuildingDetailsView/";
    const std::string processor = "ProcessorBuildingDetailsView/";
    struct Details
    {
        const char* BuildingTypeId;
        bool UnderConstruction;
        std::optional<TutorialTrigger> Opened;
        std::vector<Case> Cases;
    } const details[] = {
        {"BeetrootExtractor",
         true,
         TutorialTrigger::T0BuildingDetailsOpen,
         {{Id::ClaimButton, "BuildingConstructionDetailsView/ActionDecider/Claim", Kind::Tap,
           TutorialTrigger::AnyClaim}}},
        {"BeetrootExtractor",
         false,
         TutorialTrigger::T0BuildingDetailsOpen,
         {{Id::ExtractorProduction, extractor + "Production", Kind::LookAt},
          {Id::ExtractorProductionProgress, extractor + "State/ExtractionProgress", Kind::LookAt},
          {Id::ExtractorProductionProgressNoBoostButton, extractor + "State/ExtractionProgress/Row/Progress",
           Kind::LookAt},
          {Id::PremiumTimeBoostButton, extractor + "State/ExtractionProgress/Row/Boost", Kind::Tap},
          {Id::ExtractorStorage, extractor + "Buffer", Kind::LookAt},
          {Id::ExtractorStoredProductIcon, extractor + "Buffer/StoredOutput", Kind::Point},
          {Id::ExtractorCollectButton, extractor + "ExtractorActionDecider/ResourceCollection/Collect", Kind::Tap},
          {Id::ExtractorSendButton, extractor + "ExtractorActionDecider/SetDestination/ReadyState/Send", Kind::Tap}}},
        {"SugarProcessingBuilding",
         false,
         TutorialTrigger::T1BuildingDetailsOpen,
         {{Id::ProcessorMakeButton, processor + "Actions/Make", Kind::Tap, TutorialTrigger::ProcessorCraftQueued},
          {Id::ProcessorProductionProgress, processor + "State/ProductionProgress", Kind::LookAt},
          {Id::PremiumTimeBoostButton, processor + "State/ProductionProgress/Row/Boost", Kind::Tap}}},
    };
    float x = 50;
    for (const Details& d : details) {
        SCOPED_TRACE(std::string(d.BuildingTypeId) + (d.UnderConstruction ? " under construction" : ""));
        const engine::Vec3 at{x, 12, 0};
        x += 40;
        // A building under construction comes from a purchase, a finished one from a direct spawn.
        // Both get the same kind of position, 12 off the x axis with the second point on the axis;
        // the x values run 50, 90, 130, so the buildings do not overlap.
        engine::SceneObject* building =
            d.UnderConstruction ? system->BuyBuilding(Def(d.BuildingTypeId), at, 0, engine::Vec3{at.x, 0, 0})
                                : &system->SpawnBuilding(Def(d.BuildingTypeId), at, 0, engine::Vec3{at.x, 0, 0});
        ASSERT_NE(building, nullptr);
        Step(2);
        // Emptied after the building stands and before its details open. The boost button's id
        // occurs for the extractor and again for the processor; without the clearing, the earlier
        // announcement would satisfy the later check.
        pointablesSpawned.clear();
        unmasksSpawned.clear();
        // The lesson's next step points at the content: it stands when the opening is reported.
        std::vector<bool> markedWhenOpened;
        // Runs at the moment the trigger is fired and notes whether the first listed element can
        // already be found. One entry is added per firing, so the size check below also proves
        // that the trigger came exactly once. A look after Open could not tell which came first.
        engine::Subscription watch = kit.bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>([&](const auto& s) {
            if (s.Trigger == d.Opened)
                markedWhenOpened.push_back(!QMX::Core::FindPointables(Root(), d.Cases.front().Element).empty());
        });
        Open(*building);
        ASSERT_EQ(markedWhenOpened.size(), 1u);
        EXPECT_TRUE(markedWhenOpened[0]);
        for (const Case& c : d.Cases) {
            ExpectMarked(Content(), c);
            EXPECT_TRUE(Has(pointablesSpawned, c.Element)) << QMX::Core::EnumName(c.Element);
            EXPECT_TRUE(Has(unmasksSpawned, c.Element)) << QMX::Core::EnumName(c.Element);
        }
    }

    // The processor's upgrades tab.
    Tap(*At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/Tabs/Headers/UpgradableTab"));
    Step(2);
    // The processor is the last row of the table above, so its details are still open when the tab
    // is tapped. Reordering that table would put another building behind these paths. Content() is
    // the same object as before, now holding the upgrade view.
    const Case upgrades[] = {
        {Id::UpgradePerksListing, "UpgradeDetailsView/Perks", Kind::LookAt},
        {Id::UpgradeButtonArea, "UpgradeDetailsView/Actions", Kind::LookAt},
        {Id::UpgradeButton, "UpgradeDetailsView/Actions/Upgrade", Kind::Tap, TutorialTrigger::UpgradableUpgradeStarted},
        {Id::PremiumTimeBoostButton, "UpgradeDetailsView/Actions/Boost", Kind::Tap},
        {Id::UpgradeClaimButton, "UpgradeDetailsView/Actions/Claim", Kind::Tap,
         TutorialTrigger::UpgradableUpgradeClaimed},
    };
    for (const Case& c : upgrades)
        ExpectMarked(Content(), c);
}

TEST_F(TutorialMarks, TheHeadquartersStorageIsMarked)
{
    system->SpawnMainBuilding();
    // The main building has to be spawned first, since its details are what is opened. Only the
    // storage mark is checked here, with no gate and no trigger.
    Open(system->MainRegionAccessBuilding()->Object());
    ExpectMarked(Content(), {Id::RegionAccessBuildingStorage, "RegionAccessBuildingDetailsView/Storage", Kind::LookAt});
}

} // namespace
