// The collect button over an operating extractor's real buffer: what it says it holds, and one collection at a
// time while the launcher (a minigame) is still running.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/contracts/Minigames.hpp"
#include "core/contracts/Tutorial.hpp"

#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/templates/HudStandIns.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

/// Holds the collection until the test lets it finish.
struct HeldLauncher final : IResourceCollectionLauncher
{
    // Counts launches, so a test can tell an ignored press from one that started a second
    // collection.
    int Started = 0;
    std::function<void()> Finish;
    void StartCollection(QMX::MapObjects::StorageBuffer& buffer, int32_t, std::function<void()> done) override
    {
        ++Started;
        // Nothing is collected yet: the work and its completion callback are kept for the test to
        // run. The buffer is captured by reference and must still exist when Finish is called,
        // while the callback is copied. The held run passes 0 as the minigame type, whatever the
        // view asked for.
        Finish = [&buffer, done] { QMX::Hud::Testing::CollectAtOnce().StartCollection(buffer, 0, done); };
    }
};

struct Collection : hudtest::HudWithBuildings
{
    HeldLauncher launcher;
    BuildingViewServices services;
    QMX::MapObjects::StorageBuffer* buffer = nullptr;
    ResourceCollectionActionViewUI* view = nullptr;

    Collection()
    {
        // Set before the view is created from these services, so the view launches through the
        // held launcher from its first press.
        services.Collection = &launcher;
        engine::SceneObject& extractor =
            system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
        buffer = extractor.GetComponent<QMX::MapObjects::StorageBuffer>();
        engine::UiBuilder row = engine::UiBuilder(*canvasObject).Child("Row");
        engine::UiBuilder button = row.AddButton("Collect", "", {});
        engine::UiBuilder info = row.Child("Info");
        info.Label("", 30);
        view = &row.Add<ResourceCollectionActionViewUI>(
            services,
            ResourceCollectionActionViewUI::Parts{button.Get<engine::Button>(),
                                                  button.Object().GetComponentInChildren<engine::Text>(),
                                                  info.Get<engine::Text>()},
            ResourceCollectionActionViewUI::LabelType::Collect);
        view->Initialize(*buffer, 0);
        // One frame lets the view settle, so tests can read the text for an empty buffer straight
        // away.
        Step();
    }
    std::string Info() { return TextOf(*canvasObject, "Row/Info"); }
};

// There is no frame between a deposit and the check on the text, so the view has to follow the
// buffer's changes at once.
TEST_F(Collection, TheInfoNamesTheLargestStackFirstAmongEqualsAndTheRest)
{
    EXPECT_EQ(Info(), Translator::GetTranslation(T::CollectButtonNothingToCollectLabel));
    EXPECT_FALSE(Find(*canvasObject, "Row/Collect")->GetComponent<engine::Button>()->Interactable());
    buffer->Deposit("A", 300);
    buffer->Deposit("B", 1200);
    // An rfind from position 0 that returns 0 means "starts with". Of 300 A and 1200 B the text
    // must lead with x1200 and a no-break space, and the remaining 300 go into the label for the
    // others.
    EXPECT_EQ(Info().rfind("x1200\u00A0", 0), 0u) << Info();
    EXPECT_NE(Info().find(Translator::GetTranslation(T::CollectButtonOtherLabel, {engine::LogValue::From("300")})),
              std::string::npos);
    // Starts afresh for the tie: C and D both hold 5, and C, deposited first, has to be the one
    // named.
    buffer->ClearBuffer();
    buffer->Deposit("C", 5);
    buffer->Deposit("D", 5);
    EXPECT_EQ(Info().rfind("x5\u00A0" + kit.world.products.GetProductDefinitionById("C").Icon(), 0), 0u) << Info();
}

TEST_F(Collection, PressesWhileACollectionRunsAreIgnored)
{
    buffer->Deposit("A", 12);
    Step();
    engine::SceneObject& button = *Find(*canvasObject, "Row/Collect");
    Tap(button);
    Tap(button);
    // Calls the handler directly, past the button's own state, so the view itself must refuse
    // while a collection runs. Three attempts still leave one start.
    view->OnCollectClicked();
    EXPECT_EQ(launcher.Started, 1);
    EXPECT_FALSE(button.GetComponent<engine::Button>()->Interactable());
    // Runs the held collection, which empties the buffer and reports completion; only then may the
    // view leave its collecting state.
    launcher.Finish();
    Step();
    EXPECT_TRUE(buffer->IsEmpty());
    EXPECT_FALSE(view->IsCollecting());
    EXPECT_EQ(Info(), Translator::GetTranslation(T::CollectButtonNothingToCollectLabel));
}

TEST_F(Collection, TheHudsCollectButtonStartsTheBuildingsCollection)
{
    system->SpawnMainBuilding();
    // Placed at 90 because the fixture's constructor already put an extractor at 50.
    engine::SceneObject& extractor =
        system->SpawnBuilding(Def("BeetrootExtractor"), {90, 12, 0}, 0, engine::Vec3{90, 0, 0});
    extractor.GetComponent<QMX::MapObjects::StorageBuffer>()->Deposit("A", 7);
    QMX::Core::ObjectDetailViewOpenIntent intent;
    intent.DetailedObject = engine::Ref<engine::SceneObject>(&extractor);
    kit.bus.Fire(QMX::Core::StartObjectDetailsViewSignal{intent});
    Step(2);
    const int before = standIns.collection.Started;
    Tap(*At("ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/TabContent/ExtractorBuildingDetailsView/"
            "ExtractorActionDecider/ResourceCollection/Collect"));
    Step();
    EXPECT_EQ(standIns.collection.Started, before + 1) << "the HUD's launcher runs the collection";
    // Casting to a reference throws if the definition is of another type, so the test fails there
    // instead of comparing a wrong value.
    EXPECT_EQ(
        standIns.collection.LastMinigameType,
        dynamic_cast<const QMX::MapObjects::ProductExtractorBuildingDefinition&>(Def("BeetrootExtractor")).MinigameType)
        << "with the building's minigame";
    EXPECT_TRUE(extractor.GetComponent<QMX::MapObjects::StorageBuffer>()->IsEmpty());
}

} // namespace
