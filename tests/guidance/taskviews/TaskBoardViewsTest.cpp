// The task board's panel driven by taps and by the board's notices: what each card shows for its task's
// progress, how the list follows the board, what a claim and a show-me do, and the panel's state across a restart.

#include "guidance/taskviews/TaskBoardViews.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/config/LocaleConfig.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/rewardfakes/RewardFakes.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tasks/PlayerTaskStatusChangedSignal.hpp"
#include "hud/modes/HudSignals.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Guidance {
namespace {

/// A task whose steps the test sets; it counts its show-mes and renders its label from a text the test changes.
class TestTask final : public PlayerTask
{
public:
    // Keeps a pointer to the language and not a copy, so a later change shows in the next
    // TaskInstruction() without touching the task. The string must outlive the task; the board
    // owns both and declares the string first, so the tasks are destroyed before it.
    explicit TestTask(const std::string* language) : language_(language) {}
    // A set instruction wins; otherwise the text is built anew on each call, such as "en task 1".
    std::string TaskInstruction() const override
    {
        return instruction.empty() ? *language_ + " task " + std::to_string(number) : instruction;
    }
    std::string TaskImage() const override { return image_; }
    void SetTaskImage(std::string image) override { image_ = std::move(image); }
    // Differs from 1 so that a card which ignores the scale is caught.
    float TaskImageScale() const override { return 1.5f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override { return nullptr; }
    void ShowMe() override { ++showMes; }
    void EvalProgress() override {}
    void Dispose() override {}

    int number = 0;
    int showMes = 0;
    std::string instruction; // what the card says, when not the numbered text

private:
    const std::string* language_;
    std::string image_ = "🚜";
};

/// The board's part the views see: tasks the test adds, claims that pay and refill as the real board does.
class TestBoard final : public IPlayerGuidanceSystem
{
public:
    // The bus is held by reference and must outlive the board; in the fixture the kit that owns it
    // is declared first.
    explicit TestBoard(engine::SignalBus& bus) : bus_(bus) {}
    const std::vector<std::unique_ptr<PlayerTask>>& CurrentTasks() const override { return tasks_; }
    int32_t MaxSimultaneousTasks() const override { return 3; }
    // The order is part of what the views rely on: pay, take the task off the list, announce,
    // destroy, refill. Whoever passes the task in must not use the reference afterwards, as the
    // object is gone by then.
    void CompleteTask(PlayerTask& task) override
    {
        if (!task.IsCompleted()) throw Core::InvalidOperationError("Tried to complete task that is unfinished.");
        ++claims;
        for (const Economy::RewardPtr& reward : task.Rewards())
            reward->ApplyReward();
        auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const auto& t) { return t.get() == &task; });
        // Moved out before the erase, so that the task is still alive while the notice about it is
        // handled.
        std::unique_ptr<PlayerTask> gone = std::move(*it);
        tasks_.erase(it);
        // Fired after the erase, so a handler that reads CurrentTasks() already finds the list
        // without this task.
        bus_.Fire(PlayerTaskStatusChangedSignal(*gone, TaskStatus::Completed));
        gone.reset();
        if (refill) refill();
    }

    // With announce off, the task is put on the board silently. That suits tasks which are there
    // before the panel is built, and makes the panel find them by reading the list.
    TestTask& Add(int stepsToDo, std::vector<Economy::RewardPtr> rewards = {}, bool announce = true)
    {
        auto task = std::make_unique<TestTask>(&language);
        task->number = ++made_;
        // Every test task gets the same TaskId, so the tests tell tasks apart by object or by
        // number, not by id.
        task->Initialize(std::make_shared<PlayerTaskDefinition>(TaskId::PickDailyBoxes, stepsToDo), std::move(rewards),
                         nullptr);
        // Taken before the pointer moves into the vector. The task itself stays where it is on the
        // heap, so the reference holds even when the vector grows.
        TestTask& t = *task;
        tasks_.push_back(std::move(task));
        if (announce) bus_.Fire(PlayerTaskStatusChangedSignal(t, TaskStatus::New));
        return t;
    }
    void Step(TestTask& task, int steps)
    {
        // The value is set before the notice, so handlers read the new count.
        task.SetStepsDone(steps);
        bus_.Fire(PlayerTaskStatusChangedSignal(task, TaskStatus::StepChange));
    }

    std::string language = "en";
    int claims = 0;
    // Runs at the end of a claim, when the old task is gone; empty unless a test sets it.
    std::function<void()> refill;

private:
    engine::SignalBus& bus_;
    std::vector<std::unique_ptr<PlayerTask>> tasks_;
    int made_ = 0;
};

struct TaskBoardViewsTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    rewardtest::RewardKit kit;
    TestBoard board{kit.Bus};
    // Belongs to the fixture and not to the panel, so what one panel stores is still there for the
    // one built after it.
    engine::MemorySettingsStore settings;
    engine::SceneObject* map = nullptr;
    TaskBoardPanel panel;
    std::vector<Core::CurrencyType> flown;
    // Declared after the kit and therefore released before the bus goes. Its callback writes to
    // flown, which is declared earlier and so outlives it.
    engine::Subscription onCoins;

    TaskBoardViewsTest()
    {
        texts.LoadFromAssets(assets);
        // The translator keeps this database in static state, shared beyond this fixture; the
        // destructor has to take it out again.
        UI::Translator::SetStringDatabase(&texts);
        kit.Start();
        Declare<PlayerTaskStatusChangedSignal>();
        Declare<Core::GameReadySignal>();
        Declare<Core::OnLocaleChangedSignal>();
        Declare<Hud::HUDStateChangedSignal>();
        Economy::RewardCollectionGUIUtility::DeclareSignals(kit.Bus);
        // Subscribed only after the reward signals are declared on the line above.
        onCoins = kit.Bus.Subscribe<Economy::EmitCurrencyIconsSignal>(
            [this](const Economy::EmitCurrencyIconsSignal& s) { flown.push_back(s.CurrencyType); });
        map = &engine::UiBuilder(*canvasObject).Child("MapView").Stretch().Object();
    }
    ~TaskBoardViewsTest() override
    {
        // The scenes come from the base class and would outlive this fixture's own members.
        // Unloading them here removes the panel while the board, the bus and the settings it was
        // given still exist.
        scenes.UnloadAll();
        // The texts die with the fixture, so the static translator must not go on pointing at
        // them.
        UI::Translator::SetStringDatabase(nullptr);
    }
    template <class S> void Declare()
    {
        // The check lets a signal be named here even if the kit has already declared it.
        if (!kit.Bus.IsDeclared<S>()) kit.Bus.Declare<S>(true);
    }
    void Build()
    {
        // Tasks added silently must be on the board before this call, since no notice will bring
        // them in later.
        panel = TaskBoardViews::Build(*map,
                                      TaskViewServices{board, kit.Bus, tweens, kit.Regions,
                                                       UI::RewardTileServices{&tweens, nullptr, &assets, nullptr}},
                                      settings);
        Step(2);
    }
    /// The panel gone and made again, as after a restart.
    void Restart()
    {
        // Destruction takes effect with a step, so one is run before the new panel is built. Board
        // and settings are kept, as they would be across a restart.
        panel.Root->Destroy();
        Step();
        Build();
    }
    Economy::RewardPtr Coins(float amount)
    {
        return kit.Factory().CreateCurrencyReward(Core::CurrencyType::Money, amount,
                                                  Core::CurrencyDepositReason::GameEvent, false);
    }
    // Null while the list is closed, which Cards() turns into an empty result.
    PlayerTaskListUI* List() { return panel.Holder->List(); }
    std::vector<PlayerTaskUI*> Cards()
    {
        std::vector<PlayerTaskUI*> cards;
        if (!List()) return cards;
        // Skips handles whose card is gone and cards already marked for destruction, so a claimed
        // card stops counting before it has left the scene. The order is the list's own, with the
        // newest card last.
        for (const auto& card : List()->SpawnedTaskUIs())
            if (card && !card->Object().IsDestroying()) cards.push_back(card.Get());
        return cards;
    }
    // The path must exist, because the result is dereferenced unchecked; a part that is merely
    // hidden is looked up in the same way.
    engine::SceneObject& Part(PlayerTaskUI& card, const std::string& path) { return *Find(card.Object(), path); }
    // Takes hidden parents into account, so a button under a hidden group counts as not shown.
    bool Shows(PlayerTaskUI& card, const std::string& path) { return Part(card, path).ActiveInHierarchy(); }
    std::string Counter() { return TextOf(*panel.Root, "ExpandButtonContainer/ExpandButton/Counter/Value"); }
    bool Shining()
    {
        return Find(*panel.Root, "ExpandButtonContainer/ExpandButton")
            ->GetComponent<engine::ShineMeshModifier>()
            ->Enabled();
    }
    engine::SceneObject& Content() { return *Find(*panel.Root, "TaskListContent"); }
    engine::SceneObject& Container() { return *Find(*panel.Root, "ExpandButtonContainer"); }
};

TEST_F(TaskBoardViewsTest, EachCardShowsItsTasksProgressAndTheButtonThatFits)
{
    struct Case
    {
        int stepsDone, stepsToDo;
        const char* label;
        bool done;
    };
    const Case cases[] = {
        {0, 3, "0 / 3", false}, {2, 3, "2 / 3", false},
        {3, 3, "3 / 3", true},  {9, 3, "3 / 3", true}, // more than the target shows as the target
        {1, 1, "1 / 1", true},
    };
    // Built with an empty board, so each case's card comes from the notice that Add fires.
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestTask& task = board.Add(c.stepsToDo);
        Step();
        board.Step(task, c.stepsDone);
        Step();
        PlayerTaskUI& card = *Cards().back();
        EXPECT_EQ(TextOf(card.Object(), "Progress/Steps"), c.label);
        auto* bar = Part(card, "Progress").GetComponent<engine::Slider>();
        EXPECT_FLOAT_EQ(bar->MaxValue(), static_cast<float>(c.stepsToDo));
        // The bar is capped like the label: 9 steps of 3 give min(9, 3) = 3, a full bar.
        EXPECT_FLOAT_EQ(bar->Value(), static_cast<float>(std::min(c.stepsDone, c.stepsToDo)));
        EXPECT_EQ(Shows(card, "Buttons/ShowMe"), !c.done);
        EXPECT_EQ(Shows(card, "Buttons/Claim"), c.done);
        EXPECT_EQ(Shows(card, "Watermark"), c.done);
        EXPECT_EQ(card.Object().GetComponent<engine::Shadow>()->Enabled(), c.done);
        EXPECT_EQ(TextOf(card.Object(), "Instruction"), "en task " + std::to_string(task.number));
        EXPECT_EQ(TextOf(card.Object(), "TaskImage"), "🚜");
        EXPECT_FLOAT_EQ(Part(card, "TaskImage").Transform().LocalScale().x, 1.5f);
        // The case's task is alone on the board here, so the panel's shine depends on that task
        // only.
        EXPECT_EQ(Shining(), c.done) << "the shine follows the board's claimable tasks";
        // Each case stands alone: its task is claimed or dropped before the next.
        if (task.IsCompleted()) {
            board.CompleteTask(task);
        } else {
            // The board throws on an unfinished task, so a case such as 2 of 3 is raised to 3
            // before it is claimed.
            board.Step(task, c.stepsToDo);
            board.CompleteTask(task);
        }
        Step();
    }
}

TEST_F(TaskBoardViewsTest, AnEmptyBoardShowsTheNoticeAZeroCountNoButtonNoListAndNoShine)
{
    Build();
    EXPECT_TRUE(Find(List()->Object(), "NoTasksNotice")->ActiveSelf());
    EXPECT_EQ(Counter(), "0");
    EXPECT_FALSE(Container().ActiveSelf());
    EXPECT_FALSE(Content().ActiveSelf());
    EXPECT_FALSE(Shining());
}

TEST_F(TaskBoardViewsTest, TheListFollowsTheBoardAndTheCounterCountsOnlyArrivalsAndClaims)
{
    // Silent and before the build: the card and the count of 1 can only come from reading the
    // board.
    board.Add(2, {}, false);
    Build();
    ASSERT_EQ(Cards().size(), 1u) << "the tasks already on the board at the start";
    EXPECT_EQ(Counter(), "1");
    EXPECT_TRUE(Content().ActiveSelf());
    EXPECT_FALSE(Find(List()->Object(), "NoTasksNotice")->ActiveSelf());

    TestTask& second = board.Add(4);
    // No step lies between the arrival and this check, so the counter must change while the notice
    // is handled.
    EXPECT_EQ(Counter(), "2") << "at once";
    ASSERT_EQ(Cards().size(), 2u);
    EXPECT_EQ(Cards().back()->Task(), &second) << "a new card goes to the end";

    auto* label = Find(*panel.Root, "ExpandButtonContainer/ExpandButton/Counter/Value")->GetComponent<engine::Text>();
    // Overwrites the label with a text the panel would not produce. If a step change set the
    // counter again, even to the same number, the marker would be gone.
    label->SetText("marker");
    board.Step(second, 1);
    EXPECT_EQ(label->GetText(), "marker") << "a step change leaves the counter alone";

    board.Step(second, 4);
    board.CompleteTask(second);
    Step();
    // The number is back in place of the marker, so the claim did rewrite the label.
    EXPECT_EQ(Counter(), "1");
    EXPECT_EQ(Cards().size(), 1u);
}

TEST_F(TaskBoardViewsTest, AClaimFadesTheCardPaysOnceAndTheRefilledTaskTakesTheLastPlace)
{
    // This task stays throughout, so that "the last place" for the refilled task means something.
    board.Add(3, {}, false);
    TestTask& paid = board.Add(2, {Coins(150), Coins(50)}, false);
    Build();
    // Announced from inside the claim, so the list has to take in a new card while it is still
    // handling the old one.
    board.refill = [this] { board.Add(5); };
    board.Step(paid, 2);
    Step();
    PlayerTaskUI& card = *Cards().back();
    // Two rewards of the same currency keep two tiles; they are not merged into one of 200.
    ASSERT_EQ(Find(card.Object(), "Rewards")->Children().size(), 2u);
    EXPECT_EQ(TextOf(*Find(card.Object(), "Rewards")->Children().begin(), "RewardImage"), "🪙");
    const double before = kit.Currencies.Balance[Core::CurrencyType::Money];

    Tap(Part(card, "Buttons/Claim"));
    // The second press falls on a card that is already fading and must do nothing; otherwise four
    // flights would be counted.
    Tap(Part(card, "Buttons/Claim"));
    EXPECT_EQ(flown.size(), 2u) << "one flight per reward tile, on the first press only";
    EXPECT_EQ(board.claims, 0) << "the claim waits for the fade";
    EXPECT_LT(card.group->Alpha(), 1.0f);
    // Long enough for the fade to end and the claim to run. The card reference must not be used
    // after this.
    Seconds(0.4);

    EXPECT_EQ(board.claims, 1);
    // 150 + 50, paid once; a second claim would make it 400.
    EXPECT_FLOAT_EQ(kit.Currencies.Balance[Core::CurrencyType::Money] - before, 200);
    ASSERT_EQ(Cards().size(), 2u);
    EXPECT_EQ(Cards().back()->Task(), board.CurrentTasks().back().get()) << "the refill's card, at the end";
    EXPECT_EQ(TextOf(Cards().back()->Object(), "Progress/Steps"), "0 / 5");
}

TEST_F(TaskBoardViewsTest, ATaskThatFallsBackDuringTheFadeStaysUnclaimedOnTheBoard)
{
    TestTask& task = board.Add(2, {}, false);
    Build();
    board.Step(task, 2);
    Step();
    PlayerTaskUI& card = *Cards().front();
    Tap(Part(card, "Buttons/Claim"));
    // Set on the task directly, without a notice, so the card cannot have heard of it. It has to
    // ask the task again when the fade ends, as claiming blindly would make the board throw.
    task.SetStepsDone(1); // a measured goal can be lost again
    Seconds(0.4);
    EXPECT_EQ(board.claims, 0);
    ASSERT_EQ(Cards().size(), 1u);
    // The same card is made fully visible again, so the reference taken before the fade is still
    // good.
    EXPECT_FLOAT_EQ(card.group->Alpha(), 1.0f);
    EXPECT_TRUE(Shows(card, "Buttons/ShowMe"));
}

TEST_F(TaskBoardViewsTest, ShowMeRunsTheTasksShowMeAndClosesTheListWhichComesBackWithTheMapOrTheExpandButton)
{
    TestTask& task = board.Add(2, {}, false);
    Build();
    Tap(Part(*Cards().front(), "Buttons/ShowMe"));
    EXPECT_EQ(task.showMes, 1);
    EXPECT_EQ(List(), nullptr) << "the list is closed";
    Seconds(0.3);
    EXPECT_FALSE(panel.ExpandButton->IsExpanded()) << "the panel folds away with it";
    EXPECT_FLOAT_EQ(Content().Transform().LocalScale().y, 0);
    // Folding caused by a show-me must leave the stored state alone; otherwise the panel would
    // start folded next time without the player having asked for it.
    EXPECT_FALSE(settings.HasKey(PlayerGuidanceExpandButtonUI::StateKey)) << "not the player's choice";

    kit.Bus.Fire(Hud::HUDStateChangedSignal{Hud::HUDViewState::MapView});
    Step();
    // The list and the fold are separate states: the cards exist again here although the panel is
    // still folded.
    ASSERT_EQ(Cards().size(), 1u) << "back on the map";
    EXPECT_EQ(Cards().front()->Task(), &task);

    EXPECT_FALSE(panel.ExpandButton->IsExpanded()) << "folded until the player opens it";

    Tap(*Find(Container(), "ExpandButton"));
    Seconds(0.3);
    EXPECT_TRUE(panel.ExpandButton->IsExpanded());
    ASSERT_EQ(Cards().size(), 1u);
    Tap(Part(*Cards().front(), "Buttons/ShowMe"));
    EXPECT_EQ(task.showMes, 2);
    EXPECT_EQ(List(), nullptr);
}

TEST_F(TaskBoardViewsTest, ALanguageChangeRendersEachInstructionAgain)
{
    board.Add(2, {}, false);
    board.Add(2, {}, false);
    Build();
    // The tasks see this at once through their pointer, but the cards keep their old text until
    // the signal arrives.
    board.language = "fr";
    kit.Bus.Fire(Core::OnLocaleChangedSignal{});
    // Eight characters cover "fr task " and leave out the number, which differs from card to card.
    for (PlayerTaskUI* card : Cards())
        EXPECT_EQ(TextOf(card->Object(), "Instruction").substr(0, 8), "fr task ");
}

TEST_F(TaskBoardViewsTest, ThePanelComesUpAsThePlayerLastLeftIt)
{
    board.Add(2, {}, false);
    // Checks the button's offset, the list's scale and the flag together, since a state restored
    // only in part would leave them at odds.
    auto expandedLooks = [this](bool expanded) {
        auto* button = Container().GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(button->AnchoredPosition().x, expanded ? -TaskBoardViews::ButtonSize : 0);
        EXPECT_FLOAT_EQ(Content().Transform().LocalScale().y, expanded ? 1 : 0);
        EXPECT_EQ(panel.ExpandButton->IsExpanded(), expanded);
    };
    Build();
    {
        SCOPED_TRACE("first start: expanded");
        expandedLooks(true);
        // Starting expanded is a default; nothing is stored until the player presses a button.
        EXPECT_FALSE(settings.HasKey(PlayerGuidanceExpandButtonUI::StateKey));
    }
    Tap(*Find(Content(), "HideButton"));
    // Lets the folding finish, because the positions are compared with their end values.
    Seconds(0.3);
    // The fallback of -1 keeps a stored 0 apart from a key that was never written.
    EXPECT_EQ(settings.GetInt(PlayerGuidanceExpandButtonUI::StateKey, -1), 0);
    {
        SCOPED_TRACE("collapsed by the hide button");
        expandedLooks(false);
    }
    // Only two steps follow the build, without the wait that a press gets, so the stored state
    // must show almost at once.
    Restart();
    {
        SCOPED_TRACE("collapsed after a restart");
        expandedLooks(false);
    }
    Tap(*Find(Container(), "ExpandButton"));
    Seconds(0.3);
    EXPECT_EQ(settings.GetInt(PlayerGuidanceExpandButtonUI::StateKey, -1), 1);
    Restart();
    {
        SCOPED_TRACE("expanded again after a restart");
        expandedLooks(true);
        EXPECT_EQ(Cards().size(), 1u);
    }
}

TEST_F(TaskBoardViewsTest, ScreenshotOfThreeCardsWhoseTextsAllFit)
{
    engine::UiResources fonts;
    board.Add(15, {Coins(1500), Coins(20)}, false);
    TestTask& done = board.Add(2, {Coins(300)}, false);
    // The longest instruction of the first tasks: its level is the last word, and must not be cut off.
    board.Add(3, {}, false).instruction =
        UI::Translator::Get(UI::Translations::UpgradeBuildingTaskInstruction, "Beetroot Farm", 2);
    Build();
    // Finishes the second task, so the picture holds both kinds of card: two with a show-me button
    // and one with a claim.
    board.Step(done, 2);
    Seconds(0.5);
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    // Updates the canvas once more before drawing without letting any time pass.
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    const std::vector<std::uint8_t> px = device->ReadPixelsRgb();
    // The picture is written only when the environment variable gives a path; the checks below run
    // either way.
    if (const char* out = std::getenv("QMX_SHOT")) engine::WritePng(out, 2560, 1440, engine::PngChannels::Rgb, px);
    ASSERT_EQ(Cards().size(), 3u);
    for (engine::Text* text : panel.Root->GetComponentsInChildren<engine::Text>(false)) {
        if (text->GetText().empty()) continue;
        SCOPED_TRACE(text->Object().Name() + " \"" + text->GetText() + "\"");
        // Reads the layout left by the drawing above. Fewer visible lines than laid-out lines
        // means that part of the text was dropped.
        EXPECT_EQ(text->LastLayout().VisibleLines, text->LastLayout().Lines) << "cut short";
    }
    // The panel stands on the screen's left edge, inside it.
    const engine::Rect r = Content().GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GE(r.Y, 0);
    EXPECT_LE(r.Y + r.Height, 1440);
    EXPECT_FLOAT_EQ(r.X, 0);
}

} // namespace
} // namespace QMX::Guidance
