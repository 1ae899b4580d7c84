// A processor's details over a real processor building of the committed definitions, its inputs taken from the
// region's storage: the recipe with its stock, the make button's checks, the job strip and its slots, the status
// and the cancel of the running job, driven by injected taps.

#include <gtest/gtest.h>

#include "hud/production/ExtractorViews.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/production/ProcessorViews.hpp"
#include "hud/production/ProductionTemplates.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::MapObjects::ProductProcessor;
using QMX::MapObjects::ProductProcessorState;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// An empty Running means that no tutorial is under way; setting any id starts one as far as the
// views can tell.
struct Tutorial final : QMX::Core::ITutorialState
{
    std::optional<std::string> Running;
    std::optional<std::string> CurrentTutorial() const override { return Running; }
};

// Puts the details panel over a real processor whose inputs come from regionStorage. Build must
// run first in a test that uses the panel, because host and processor are null until then and the
// lookup helpers dereference host. Tests then change the stock or the queue, tap the panel's
// controls, and compare labels, queue and storage.
struct ProcessorDetails : hudtest::HudWithBuildings
{
    Tutorial tutorialState;
    qmxtest::FakePremiumShop shop;
    FeatureViewServices services;
    engine::SceneObject* host = nullptr;
    ProductProcessor* processor = nullptr;

    ProcessorDetails()
    {
        services.Bus = &kit.bus;
        services.Dialogs = &dialogs;
        services.Shop = &shop;
        services.Tutorial = &tutorialState;
        services.Clock = &clock;
        services.Tweens = &tweens;
        system->SpawnMainBuilding();
    }
    /// An operating processor of that kind, its details built under a fresh host.
    void Build(const std::string& kind)
    {
        engine::SceneObject& building = system->SpawnBuilding(Def(kind), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
        // The ASSERT below needs a function that returns void, so Build hands over its results
        // through processor and host.
        processor = building.GetComponent<ProductProcessor>();
        ASSERT_NE(processor, nullptr);
        host = &Root().AddChild("Details");
        engine::UiBuilder column(*host);
        column.Stretch().Vertical(10);
        ProductionTemplates::ProcessorDetails(column, *processor, services);
        Step(2);
    }
    std::string TextAt(const std::string& path) { return TextOf(*host, path); }
    /// What one job of the recipe takes of input i.
    int64_t Need(size_t i) const { return processor->CraftingRecipe()->Inputs()[i]->Amount(); }
    static std::string Of(int64_t stock, int64_t need) { return std::to_string(stock) + " / " + std::to_string(need); }
    engine::SceneObject* In(const std::string& path) { return Find(*host, path); }
    // Looks the item up by its path at each call, so it still finds the right one after the panel
    // has been built anew under another host.
    CraftingRecipeItemUI& Item(const std::string& name)
    {
        return *In("Recipe/" + name)->GetComponent<CraftingRecipeItemUI>();
    }
    // The strip object stays while its slots are respawned, so tests ask for Slots() again and do
    // not keep old slot pointers.
    ProcessorJobQueueDisplayUI& Strip() { return *In("Actions/JobQueue")->GetComponent<ProcessorJobQueueDisplayUI>(); }
    int ShownSlotIcons()
    {
        int n = 0;
        for (auto* slot : Strip().Slots())
            n += slot->ShowsIcon() ? 1 : 0;
        return n;
    }
};

TEST_F(ProcessorDetails, TheRecipeShowsTheRegionsStockOfEachInput)
{
    Build("CeramicsProcessingBuilding");
    // The clay covers one job with 3 units to spare and the coal covers one job exactly, so after
    // one order the labels must read 3 and 0.
    const int64_t clay = Need(0) + 3, coal = Need(1);
    regionStorage->Deposit("Clay", clay);
    Seconds(2.1); // the panel's own refresh: once a second, the first one spread over the second after
    EXPECT_TRUE(In("Recipe/Plus")->ActiveSelf());
    EXPECT_TRUE(In("Recipe/Input2")->ActiveSelf());
    EXPECT_EQ(Item("Input1").ItemLabel(), Of(clay, Need(0)));
    EXPECT_EQ(Item("Input2").ItemLabel(), Of(0, Need(1)));
    // The output's label is the amount one job makes, without the stock-and-need pair that the
    // inputs show.
    EXPECT_EQ(Item("Output").ItemLabel(), std::to_string(processor->ProductionData()->ProductionAmount()));
    EXPECT_FALSE(TextAt("Recipe/Arrow/Time").empty());

    // A queued job takes its inputs from the region: the stock follows at once.
    regionStorage->Deposit("Coal", coal);
    // The panel refreshes once a second, so a deposit made from outside shows only after a little
    // more than that.
    Seconds(1.1);
    EXPECT_EQ(Item("Input2").ItemLabel(), Of(coal, Need(1)));
    Tap(*In("Actions/Make"));
    // No time passes after the tap, so these labels must have been refreshed by the order itself
    // and not by the timed refresh.
    EXPECT_EQ(Item("Input1").ItemLabel(), Of(3, Need(0)));
    EXPECT_EQ(Item("Input2").ItemLabel(), Of(0, Need(1)));
}

TEST_F(ProcessorDetails, ARecipeWithOneInputHidesThePlusAndTheSecondItem)
{
    Build("SugarProcessingBuilding");
    EXPECT_FALSE(In("Recipe/Plus")->ActiveSelf());
    EXPECT_FALSE(In("Recipe/Input2")->ActiveSelf());
    EXPECT_EQ(Item("Input1").ItemLabel(), Of(0, Need(0)));
}

// Missing inputs are reported first, by a kick of each item that is short. The error for a full
// queue shows when the inputs suffice; with both problems at once, the player sees only the kick.
TEST_F(ProcessorDetails, TheMakeButtonChecksInputsFirstThenTheQueue)
{
    struct Case
    {
        const char* name;
        bool clay, coal; // enough for one job, or one unit short
        bool fullQueue;
        bool kick1, kick2, error;
    };
    const Case cases[] = {
        {"both inputs short", false, false, false, true, true, false},
        {"the first input short", false, true, false, true, false, false},
        {"inputs present, queue full", true, true, true, false, false, true},
        {"an input short and the queue full", false, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The passes share one fixture, so the previous panel, stock and tweens are removed first.
        // Otherwise an old kick or leftover clay could decide this case. On the first pass there
        // is no host yet.
        if (host) host->Destroy();
        regionStorage->ClearStorage();
        tweens.KillAll();
        Build("CeramicsProcessingBuilding");
        // One unit below the need is the closest stock that must still be refused.
        const int64_t clay = c.clay ? Need(0) : Need(0) - 1;
        regionStorage->Deposit("Clay", clay);
        regionStorage->Deposit("Coal", c.coal ? Need(1) : Need(1) - 1);
        auto& queue = processor->ProductionQueue();
        if (c.fullQueue) {
            // One job runs and the queue behind it is full.
            queue.SetQueuedJobCount(queue.MaxQueueSize());
            Step(2);
            queue.SetQueuedJobCount(queue.MaxQueueSize());
        }
        // The count is taken after the queue was filled, so it works for both the empty and the
        // full cases.
        const int32_t before = queue.QueuedJobCount();
        Tap(*In("Actions/Make"));
        EXPECT_EQ(Item("Input1").IsKicking(), c.kick1);
        EXPECT_EQ(Item("Input2").IsKicking(), c.kick2);
        EXPECT_EQ(In("State/QueueFullError")->ActiveSelf(), c.error);
        EXPECT_EQ(queue.QueuedJobCount(), before) << "nothing is queued";
        EXPECT_EQ(regionStorage->GetStoredProductAmount("Clay"), clay) << "nothing is taken";
    }
}

// The strip draws at most six slots, so with eight there are two it cannot show. The counter gives
// the waiting jobs beyond the drawn slots over the number of those hidden slots: 6 waiting is
// +0/2, and 8 waiting is 8 - 6 = 2, so +2/2.
TEST_F(ProcessorDetails, EightSlotsWithFiveIconsShowSixSlotsAndCountTheRest)
{
    Build("CeramicsProcessingBuilding");
    auto& queue = processor->ProductionQueue();
    // The processor starts with fewer slots than the test needs, so the queue is grown to eight,
    // and the frames after it let the strip respawn.
    while (queue.MaxQueueSize() < 8)
        queue.AddSlot();
    Step(2);
    ASSERT_EQ(Strip().Slots().size(), 6u);
    struct Case
    {
        int32_t waiting;
        int icons;
        const char* counter;
    };
    for (const Case& c : {Case{0, 0, "+0/2"}, Case{3, 3, "+0/2"}, Case{6, 6, "+0/2"}, Case{8, 6, "+2/2"}}) {
        SCOPED_TRACE(c.waiting);
        queue.SetQueuedJobCount(c.waiting);
        // Read straight after the count is set, without a frame between, so the strip must follow
        // the queue's change at once.
        EXPECT_EQ(ShownSlotIcons(), c.icons);
        EXPECT_TRUE(In("Actions/JobQueue/Counter")->ActiveSelf());
        EXPECT_EQ(TextAt("Actions/JobQueue/Counter"), c.counter);
    }
}

// Pressing the add button only opens a dialog: the top-up while the balance is too low, the
// confirmation once it equals the price. The slot itself comes from BoostWithPremium, which the
// test calls in place of the player's answer because the dialogs here just record the request.
TEST_F(ProcessorDetails, AddingASlotAsksForDiamondsAndABoughtSlotRespawnsTheStrip)
{
    Build("SugarProcessingBuilding");
    auto& queue = processor->ProductionQueue();
    const size_t slots = Strip().Slots().size();
    EXPECT_FALSE(In("Actions/JobQueue/Counter")->ActiveSelf()) << "every slot has its icon";
    const int32_t price = queue.GetCurrentBoostPrice();

    Tap(*In("Actions/JobQueue/AddSlot"));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0], "topup " + std::to_string(price) + " " +
                                  std::to_string(static_cast<int>(QMX::Core::CurrencyType::Premium)) + " store");

    shop.Balance = price;
    Tap(*In("Actions/JobQueue/AddSlot"));
    ASSERT_EQ(dialogs.Log.size(), 2u);
    EXPECT_EQ(dialogs.Log[1], "premium " + Translator::GetTranslation(T::PremiumPurchaseQueryTitle));
    // What the confirmed purchase does.
    ASSERT_TRUE(queue.BoostWithPremium());
    Step(2);
    EXPECT_EQ(Strip().Slots().size(), slots + 1);
    // Counts the objects under the strip and not its own list, so slots that were replaced but
    // left in the scene would be found.
    EXPECT_EQ(In("Actions/JobQueue/Slots")->Children().size(), slots + 1) << "the old slots are gone";
}

TEST_F(ProcessorDetails, WhileATutorialRunsNoSlotIsBoughtOrCancelled)
{
    Build("SugarProcessingBuilding");
    // Enough for five jobs. The two orders below take two shares and leave three, and cancelling
    // the waiting one returns a share, which gives the four expected at the end.
    regionStorage->Deposit("Beetroot", 5 * Need(0));
    Tap(*In("Actions/Make"));
    Tap(*In("Actions/Make"));
    // These frames let the first order start, so that one job is running and one is waiting.
    Step(2);
    ASSERT_EQ(processor->CurrentProcessorState(), ProductProcessorState::Producing);
    ASSERT_EQ(processor->ProductionQueue().QueuedJobCount(), 1);
    tutorialState.Running = "T1";
    Step(1);
    EXPECT_FALSE(In("Actions/JobQueue/AddSlot")->GetComponent<engine::Button>()->IsInteractable());
    // Calls the handler directly and not through a tap, so the refusal is shown to be in the
    // handler itself and not just in a disabled button.
    Strip().Slots()[0]->OnCancelPressed();
    EXPECT_EQ(processor->ProductionQueue().QueuedJobCount(), 1);
    EXPECT_TRUE(dialogs.Log.empty());
    tutorialState.Running.reset();
    Step(1);
    EXPECT_TRUE(In("Actions/JobQueue/AddSlot")->GetComponent<engine::Button>()->IsInteractable());
    // With a job waiting, the first slot's cancel drops that job without a dialog and leaves the
    // running one alone. The next test uses the same slot with nothing waiting, and there it asks
    // about the running job.
    Tap(*In("Actions/JobQueue/Slots/Slot0/Cancel"));
    EXPECT_EQ(processor->ProductionQueue().QueuedJobCount(), 0) << "a waiting job is cancelled at once";
    EXPECT_EQ(regionStorage->GetStoredProductAmount("Beetroot"), 4 * Need(0)) << "its inputs come back";
}

// Cancelling running work needs an answer from the player, and the job is paused meanwhile so that
// it cannot finish behind the open dialog. Both answers must lift the pause.
TEST_F(ProcessorDetails, CancellingTheRunningJobPausesItUntilTheDialogIsAnswered)
{
    Build("SugarProcessingBuilding");
    // Enough for two jobs: the first order leaves one share and the second, made while the dialog
    // is open, leaves none. The share found after the confirmation is therefore the refund of the
    // cancelled job.
    regionStorage->Deposit("Beetroot", 2 * Need(0));
    EXPECT_TRUE(In("State/Status")->ActiveSelf());
    EXPECT_FALSE(In("State/ProductionProgress/Row")->ActiveSelf()) << "no job runs";
    EXPECT_EQ(TextAt("State/Status"), Translator::GetTranslation(T::ProductProcessorStatusAwaitingOrders));
    Tap(*In("Actions/Make"));
    Step(2);
    ASSERT_EQ(processor->CurrentProcessorState(), ProductProcessorState::Producing);
    EXPECT_FALSE(In("State/Status")->ActiveSelf()) << "a working processor needs no status";
    EXPECT_TRUE(In("State/ProductionProgress/Row")->ActiveSelf());

    // Declined: the job goes on where it stood.
    Tap(*In("Actions/JobQueue/Slots/Slot0/Cancel"));
    ASSERT_EQ(dialogs.Log.back(), "confirm " + Translator::GetTranslation(T::ActiveProcessorJobQueueCancelWindowTitle));
    EXPECT_TRUE(processor->IsProgressPaused());
    // An empty callback would throw when called, so the test stops here if the dialog was opened
    // without one.
    ASSERT_TRUE(dialogs.LastDecline);
    dialogs.LastDecline();
    EXPECT_FALSE(processor->IsProgressPaused());
    EXPECT_EQ(processor->CurrentProcessorState(), ProductProcessorState::Producing);

    // A job queued while the dialog stands open is not what the player agreed to cancel: it stays.
    Tap(*In("Actions/JobQueue/Slots/Slot0/Cancel"));
    Tap(*In("Actions/Make"));
    ASSERT_EQ(processor->ProductionQueue().QueuedJobCount(), 1);
    dialogs.LastConfirm();
    EXPECT_FALSE(processor->IsProgressPaused());
    EXPECT_EQ(regionStorage->GetStoredProductAmount("Beetroot"), Need(0)) << "the running job's inputs come back";
    // Confirming frees the processor, and these frames let it take the waiting job, which brings
    // the queue back to 0.
    Step(2);
    EXPECT_EQ(processor->CurrentProcessorState(), ProductProcessorState::Producing) << "the queued job starts";
    EXPECT_EQ(processor->ProductionQueue().QueuedJobCount(), 0);
}

// Spawns the building itself and skips Build, because the name plate does not need the details
// panel.
TEST_F(ProcessorDetails, TheNamePlateShowsTheStoredOutputWithTheRunningJobAsItsRing)
{
    engine::SceneObject& building =
        system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
    processor = building.GetComponent<ProductProcessor>();
    QMX::MapObjects::BuildingViewLibrary views;
    // A bare plate stands in for the map view, so whatever is found on it later was put there by
    // Extend.
    views.ProcessorBuildingMapViewTemplate = [this](engine::SceneObject*, QMX::MapObjects::Building&) {
        return &Root().AddChild("Plate");
    };
    // Extend changes the template held in views, so it must come after the template is set and
    // before it is called. The plate made below then carries an OutputIcon that the lambda above
    // does not create.
    ProcessorMapViewOutputIconUI::Extend(views, services);
    engine::SceneObject* plate =
        views.ProcessorBuildingMapViewTemplate(nullptr, *building.GetComponent<QMX::MapObjects::Building>());
    ASSERT_NE(plate, nullptr);
    auto& output = *Find(*plate, "OutputIcon")->GetComponent<ProcessorMapViewOutputIconUI>();
    // The icon is not expected right after the plate is made; it has these frames to spawn.
    Step(2);
    ASSERT_NE(output.SpawnedIcon(), nullptr);
    const std::string produced = processor->CraftingRecipe()->Output()->Product().ProductId();
    EXPECT_EQ(output.SpawnedIcon()->Product()->ProductDefinition().ProductId(), produced) << "the recipe's output";
    EXPECT_TRUE(output.SpawnedIcon()->ProgressRing().ActiveSelf()) << "the running job rings it";

    output.ClearIcons();
    // The frame gives the cleared icon's object time to leave the child list, and it also shows
    // that the next update does not spawn the icon again.
    Step(1);
    EXPECT_EQ(output.SpawnedIcon(), nullptr);
    EXPECT_EQ(output.Object().ChildCount(), 0u);
}

} // namespace
