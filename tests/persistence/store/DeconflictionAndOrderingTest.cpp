/*
 * Covers how a local and a cloud save are weighed against each other, and the order in which
 * systems take part in saving and loading. The deconflicter takes the local save from the store
 * and the cloud save as an argument; ChooseOne returns a state with the chosen save, if there is
 * one, and a commit then applies it. In the ordering tests, recorders stand in for the six systems
 * and append to one shared list, so the list shows the order across all of them.
 * PersistenceOrdering must be initialized before a signal is fired for the recorders to be
 * reached.
 */
#include "StoreFixture.hpp"

#include "core/shared/Errors.hpp"
#include "persistence/store/PersistenceOrdering.hpp"
#include "persistence/store/SaveDeconflicter.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;
using State = DeconflictionResult::DeconflictionState;

// Builds a new game with the three values the rules look at: game id, play time in seconds and
// time of last update. Without a play time the Time branch is left as CreateNewGame made it, and
// second is ignored. Saves of one game are told apart by second alone, as the rest of the date is
// fixed.
std::shared_ptr<const SaveWrapper> Save(const char* gameId, std::optional<double> played, int second = 0)
{
    auto save = std::make_shared<SaveWrapper>(SaveWrapper::CreateNewGame());
    save->MetaData->GameId = gameId;
    if (played) {
        auto& time = save->Model()->Time.Emplace();
        time.PlayTime = *played;
        time.LastUpdatedServerUTC = DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, second);
    }
    return save;
}

class Deconfliction : public StoreFixture
{
protected:
    Core::GameConfig gameConfig;
    // Set by the callback given to the deconflicter. That callback captures the fixture, so a
    // deconflicter must not outlive the test.
    bool autoLogin = false;
    SemiAutoSaveDeconflicter Deconflicter(IPersistenceSystem& persistence)
    {
        return SemiAutoSaveDeconflicter(account, persistence, gameConfig, [this](bool on) { autoLogin = on; });
    }
};

TEST_F(Deconfliction, TheFirstRuleThatAppliesDecides)
{
    // With one side missing the other wins. For the same game the later update wins whatever the
    // play time: 10 s updated at second 5 beats 900 s at second 4, and a tie goes to the cloud.
    // For different games a save counts as played from 300 s: 299 against 301 picks the second,
    // two brief ones are indifferent, and 300 against 300 is left to the player. The same game
    // with an update time missing cannot be compared, so the player decides there too.
    struct Case
    {
        const char* name;
        std::shared_ptr<const SaveWrapper> local, cloud;
        State state;
        const char* chosen; // game id of the chosen save, or null
    } const cases[] = {
        {"no local save", nullptr, Save("B", 10), State::AutoPickedCloud, "B"},
        {"neither", nullptr, nullptr, State::Indifferent, nullptr},
        {"no cloud save", Save("A", 10), nullptr, State::AutoPickedLocal, "A"},
        {"same game, local newer", Save("A", 10, 5), Save("A", 900, 4), State::AutoPickedLocal, "A"},
        {"same game, cloud newer", Save("A", 900, 4), Save("A", 10, 5), State::AutoPickedCloud, "A"},
        {"same game, same time", Save("A", 900, 4), Save("A", 10, 4), State::AutoPickedCloud, "A"},
        {"299 s and 301 s", Save("A", 299), Save("B", 301), State::AutoPickedCloud, "B"},
        {"301 s and 299 s", Save("A", 301), Save("B", 299), State::AutoPickedLocal, "A"},
        {"299 s and 299 s", Save("A", 299), Save("B", 299), State::Indifferent, nullptr},
        {"no time counts as brief", Save("A", std::nullopt), Save("B", 300), State::AutoPickedCloud, "B"},
        {"both played", Save("A", 300), Save("B", 300), State::UnclearRequiresUserPick, nullptr},
        {"same game without time", Save("A", std::nullopt), Save("A", 10), State::UnclearRequiresUserPick, nullptr},
    };
    for (const Case& c : cases) {
        // The store is closed before its folder is deleted, and each case then opens a new one, so
        // no local save carries over from the row before.
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        config.Mode = Core::SaveDataLoadingMode::LocalOnly;
        Store();
        // Without a local save nothing is written, which is how the rows with a null local side
        // are set up.
        if (c.local) Run(store->OverrideCurrentSave(std::make_unique<SaveWrapper>(*c.local), false));
        const DeconflictionResult result = Deconflicter(*store).ChooseOne(c.cloud);
        EXPECT_EQ(result.State(), c.state) << c.name;
        const SaveWrapper* chosen = result.ChosenSave();
        // An empty string stands for no chosen save on both sides of the comparison.
        EXPECT_EQ(chosen ? chosen->MetaData->GameId.value_or("") : std::string(), c.chosen ? c.chosen : "") << c.name;
    }
}

TEST_F(Deconfliction, TheDebugSwitchForcesTheChoiceOnThePlayer)
{
    gameConfig.debugConflictSaveDuringLogin = true;
    gameConfig.useDevelopmentOverrides = true;
    Store();
    // Nothing was put into the store, so by the first row of the table above this cloud save would
    // be picked automatically. The switch has to come before that rule.
    EXPECT_EQ(Deconflicter(*store).ChooseOne(Save("B", 10)).State(), State::UnclearRequiresUserPick);
    EXPECT_TRUE(log->Contains("Automatic save deconfliction impossible, falling back to manual pick."));
}

TEST_F(Deconfliction, CommittingTheCloudSaveReplacesTheLocalOneOnlyWhenLinkingWorked)
{
    config.Mode = Core::SaveDataLoadingMode::LocalOnly;
    Store().MarkAsNewGame();
    auto deconflicter = Deconflicter(*store);
    const DeconflictionResult local = DeconflictionResult::CreateAutoPickedLocal(Save("A", 10));
    // A result that picked the local save is not accepted by the cloud commit, which throws
    // instead of overwriting anything.
    EXPECT_THROW(deconflicter.CommitToCloudSave(
                     local, [](bool) {}, true),
                 Core::InvalidOperationError);

    account.LinkSucceeds = false;
    // Starts empty so that a callback that was never called differs from one that reported false.
    std::optional<bool> reported;
    deconflicter.CommitToCloudSave(
        DeconflictionResult::CreateAutoPickedCloud(Save("CLOUD", 10)), [&](bool ok) { reported = ok; }, true);
    EXPECT_EQ(reported, false);
    // The failed link must leave the local game in place, since the account and the save would
    // otherwise belong to different games.
    EXPECT_NE(store->SaveData()->MetaData->GameId, "CLOUD");

    account.LinkSucceeds = true;
    deconflicter.CommitToCloudSave(
        DeconflictionResult::CreateAutoPickedCloud(Save("CLOUD", 10)), [&](bool ok) { reported = ok; }, true);
    EXPECT_EQ(reported, true);
    EXPECT_EQ(store->SaveData()->MetaData->GameId, "CLOUD");
    // The replacement must reach the stored row as well as memory, or the old game would come back
    // after the restart.
    EXPECT_EQ(SaveWrapperPacked(*Row("Current")).MetaData().GameId, "CLOUD");
    EXPECT_FALSE(store->IsAutoSaveEnabled()); // a restart follows
    EXPECT_TRUE(autoLogin);

    deconflicter.CommitToLocalSave([&](bool ok) { reported = ok; });
    // The count covers the whole test, including the two cloud commits above.
    EXPECT_EQ(account.LinkPlatformToDevice, 1);
}

/// Records the order of calls across the six participants.
struct Recorder final : IOrderedPersistence, IGlobalVehiclePersistence
{
    // Keeps a pointer to the caller's list, which therefore has to outlive the recorder.
    Recorder(std::vector<std::string>& log, std::string who) : calls(&log), name(std::move(who)) {}
    std::vector<std::string>* calls;
    std::string name;
    bool fail = false;
    void OnLoadSignal(const LoadSignal&) override { Note("load"); }
    void OnSaveSignal(const SaveSignal&) override { Note("save"); }
    // A separate entry for null lets the expected lists also prove that the vehicle system was
    // given its branch of the save.
    void OnLoadSignal(VehicleSystemSaveModel* vehicles) override { Note(vehicles ? "load" : "load-none"); }
    Box<VehicleSystemSaveModel> OnSaveSignal() override
    {
        Note("save");
        return Box<VehicleSystemSaveModel>::Make();
    }
    void Note(const char* what)
    {
        calls->push_back(name + ":" + what);
        // Throws after the call is noted, so a failing system still appears as the last entry.
        if (fail) throw std::runtime_error(name + " failed");
    }
};

TEST(PersistenceOrderingTest, SixSystemsRunInTheirOrderAndAFailureStopsTheRest)
{
    engine::SignalBus bus;
    bus.Declare<LoadSignal>();
    bus.Declare<SaveSignal>();
    std::vector<std::string> calls;
    Recorder stats{calls, "stats"}, effects{calls, "effects"}, world{calls, "world"}, vehicles{calls, "vehicles"},
        transport{calls, "transport"}, guidance{calls, "guidance"};
    PersistenceOrdering ordering(bus, {stats, effects, world, vehicles, transport, guidance});
    ordering.Initialize();

    SaveModel model;
    // Cleared first, so that finding it set after the save proves the ordering stored the box
    // returned by the vehicles recorder.
    model.VehicleSystem = nullptr;
    bus.Fire(SaveSignal{&model});
    EXPECT_TRUE(model.VehicleSystem); // the vehicle branch is what the registry answered
    bus.Fire(LoadSignal{&model});
    EXPECT_EQ(calls, (std::vector<std::string>{"stats:save", "effects:save", "world:save", "vehicles:save",
                                               "transport:save", "guidance:save", "stats:load", "effects:load",
                                               "world:load", "vehicles:load", "transport:load", "guidance:load"}));
    calls.clear();
    world.fail = true;
    // The exception passes through Fire to the caller. The list ends with world, which noted its
    // call before failing, and vehicles, transport and guidance are not reached.
    EXPECT_THROW(bus.Fire(LoadSignal{&model}), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"stats:load", "effects:load", "world:load"}));
}

TEST_F(Deconfliction, ExecuteLoadDrivesTheOrderedSystemsOnce)
{
    std::vector<std::string> calls;
    Recorder stats{calls, "stats"}, effects{calls, "effects"}, world{calls, "world"}, vehicles{calls, "vehicles"},
        transport{calls, "transport"}, guidance{calls, "guidance"};
    PersistenceOrdering ordering(bus, {stats, effects, world, vehicles, transport, guidance});
    ordering.Initialize();
    config.Mode = Core::SaveDataLoadingMode::LocalOnly;
    // The row is in place before the store is first opened, so PrepareLoad has a save to find.
    PutRow("Current", PackedSave("A", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0)));
    Run(Store().PrepareLoad());
    store->ExecuteLoad();
    // Exactly six entries after both calls show that preparing and executing the load together
    // reach each system once.
    EXPECT_EQ(calls, (std::vector<std::string>{"stats:load", "effects:load", "world:load", "vehicles:load",
                                               "transport:load", "guidance:load"}));
}

} // namespace
} // namespace QMX::Persistence
