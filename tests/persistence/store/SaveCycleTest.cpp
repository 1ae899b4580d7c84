/*
 * Drives the SQLite save store through whole starts, loads, saves and quits, then checks its rows,
 * the uploads recorded by the fake session, the signals and the log. A typical test puts a
 * "Current" row, runs PrepareLoad to choose a save, and follows with ExecuteLoad if one was found
 * or MarkAsNewGame if none was; saving needs one of the two first. Store, clock, log and fakes
 * live in the fixture, so tests that loop over cases drop the store and reset what they check at
 * the start or end of each round. Work on the pool ends only when the main thread pumps the
 * scheduler, which is why many checks come after Finish, Frame or a bounded Pump loop.
 */
#include "StoreFixture.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "core/shared/Errors.hpp"
#include "persistence/container/SaveBase64.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "support/UndecodableSaves.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;
using Core::SaveDataLoadingMode;
using namespace std::chrono_literals;

// Adds a time scale with one fixed origin, a reader for the stored revision and a ready-made
// running game, so that the tests can state ages and revisions as small numbers.
class SaveCycle : public StoreFixture
{
protected:
    // The whole offset goes into the tick argument, so it may be fractional or negative: At(-100)
    // is 11:58:20 on the same day. Multiplying before the cast keeps parts of a second, which the
    // adoption rules need to tell 1.0 from 1.001.
    static DateTimeOffset At(double seconds)
    {
        return DateTimeOffset::FromCivil(2024, 3, 1, 12, 0, 0,
                                         static_cast<std::int64_t>(seconds * DateTimeOffset::TicksPerSecond));
    }
    // Reads the header of the stored row, not the save in memory, so it shows what was really
    // written. A "Current" row must exist, since the optional is dereferenced unchecked.
    std::int64_t CurrentRevision() { return SaveWrapperPacked(*Row("Current")).MetaData().Revision; }

    /// A loaded, running game.
    SqlitePersistenceSystem& Running()
    {
        // The row must be there before PrepareLoad looks for it. It carries revision 3 by default,
        // so the first save after this writes 4 and the second 5; several tests count on these
        // numbers.
        PutRow("Current", PackedSave("local", At(0)));
        Run(Store().PrepareLoad());
        store->ExecuteLoad();
        return *store;
    }
    // Builds the text for the scenario modes. Its GameId differs from the "local" of the other
    // saves, which is how a test sees that this save was chosen.
    std::string SaveText()
    {
        SaveWrapper scenario = SaveWrapper::CreateNewGame();
        scenario.MetaData->GameId = "scenario";
        scenario.Model()->World.Emplace();
        const SaveWrapperPacked packed(scenario, "any key");
        return ToBase64(packed.Blob());
    }
};

// Offers a local save, a later cloud save and a scenario text in nearly every round, so that the
// mode alone decides which one ends up in SaveData.
TEST_F(SaveCycle, EachLoadingModeChoosesItsSave)
{
    enum class From
    {
        None,
        Local,
        Cloud,
        Scenario,
    };
    struct Case
    {
        SaveDataLoadingMode mode;
        bool localSave;
        From expected;
        // currentKept means that a "Current" row exists after PrepareLoad. It is false for a
        // scenario without a local save, because PrepareLoad holds that save in memory and does
        // not write it as a row.
        bool sessionOpened, currentKept, forceDisabled;
    } const cases[] = {
        {SaveDataLoadingMode::MostRecentLocalOrOnline, true, From::Cloud, true, true, false},
        {SaveDataLoadingMode::LocalOnly, true, From::Local, false, true, false},
        {SaveDataLoadingMode::OnlineOnly, true, From::Cloud, true, true, false},
        {SaveDataLoadingMode::FreshStart, true, From::None, false, false, false},
        {SaveDataLoadingMode::FromClipboard, true, From::Local, false, true, false},
        {SaveDataLoadingMode::FromScenarioAlways, true, From::Scenario, false, true, false},
        {SaveDataLoadingMode::FromScenarioInsteadOfFresh, true, From::Local, false, true, false},
        {SaveDataLoadingMode::FromScenarioInsteadOfFresh, false, From::Scenario, false, false, false},
        {SaveDataLoadingMode::PersistenceDisabled, true, From::None, false, true, true},
    };
    for (const Case& c : cases) {
        // The store has the database in this folder open, so it has to go before the folder is
        // emptied. Store() below builds the next one, after the mode and the rows are in place.
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        session = FakeSession{};
        session.CloudSave = PackedSave("local", At(30)); // the same game, played later elsewhere
        config.Mode = c.mode;
        if (c.localSave) PutRow("Current", PackedSave("local", At(0)));
        // Set for every mode, so the cases that expect a local, a cloud or no save also show that
        // the text is ignored there.
        Store().SetSaveBase64Override(SaveText());
        Run(store->PrepareLoad());
        const SaveWrapper* save = store->SaveData();
        const std::string label = std::to_string(static_cast<int>(c.mode)) + (c.localSave ? " with" : " without");
        switch (c.expected) {
        case From::None:
            EXPECT_EQ(save, nullptr) << label;
            break;
        case From::Local:
            ASSERT_NE(save, nullptr) << label;
            // The local and the cloud save share a GameId, so only the time played tells them
            // apart: At(0) is local, At(30) is cloud.
            EXPECT_EQ(save->MetaData->LastPlayedServerUtc, At(0)) << label;
            break;
        case From::Cloud:
            ASSERT_NE(save, nullptr) << label;
            EXPECT_EQ(save->MetaData->LastPlayedServerUtc, At(30)) << label;
            break;
        case From::Scenario:
            ASSERT_NE(save, nullptr) << label;
            EXPECT_EQ(save->MetaData->GameId, "scenario") << label;
            break;
        }
        // Opened is compared with zero because a mode that stays off the cloud must not even open
        // a session, although a newer save waits there.
        EXPECT_EQ(session.Opened > 0, c.sessionOpened) << label;
        EXPECT_EQ(Row("Current").has_value(), c.currentKept) << label;
        EXPECT_EQ(store->IsForceDisabled(), c.forceDisabled) << label;
        // The loading counters are not reset between rounds. They stay equal only if each start
        // finishes every step it adds, also when it finds no save.
        EXPECT_EQ(loading.Added, loading.Finished) << label;
    }
}

// A cloud copy that cannot be read must neither stop the start nor win over the local save, and
// must not block later uploads.
TEST_F(SaveCycle, ADamagedCloudSaveIsKeptAsideAndTheLocalSaveLoadsUntilTheNextUploadReplacesIt)
{
    struct Case
    {
        const char* name;
        std::optional<std::vector<std::uint8_t>> cloud;
        // When set, the download itself is refused with this text and no bytes arrive, so there is
        // nothing to keep aside.
        std::optional<std::string> refusedByDownload;
        bool withLocal;
    };
    // At 100 s past the local save this one would win by age, so falling back to "local" can only
    // come from the damage.
    std::vector<std::uint8_t> cut = PackedSave("cloud", At(100)); // stamped newer than the local one
    cut.resize(cut.size() - 9);
    const std::vector<std::uint8_t> garbage{'<', 'h', 't', 'm', 'l', '>'};
    const Case cases[] = {
        {"cut short", cut, std::nullopt, true},
        {"no readable header", garbage, "The downloaded save has no readable header", true},
        {"larger than any save", std::nullopt, "Save download refused: The reply is larger than 16 bytes", true},
        {"cut short, no local save", cut, std::nullopt, false},
    };
    for (const Case& c : cases) {
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        session = FakeSession{};
        log->Clear();
        if (c.withLocal) PutRow("Current", PackedSave("local", At(0)));
        session.CloudSave = c.cloud;
        session.DamagedDownload = c.refusedByDownload;

        // Finish drives the task to its end without rethrowing, so that the exception can be
        // checked with the name of the case. Run would throw out of the test instead.
        engine::Task<> prepare = Store().PrepareLoad();
        Finish(prepare);
        ASSERT_EQ(prepare.Exception(), nullptr) << c.name << ": the start goes on";
        if (c.withLocal) {
            ASSERT_NE(store->SaveData(), nullptr) << c.name;
            EXPECT_EQ(store->SaveData()->MetaData->GameId, "local") << c.name;
        } else {
            EXPECT_EQ(store->SaveData(), nullptr) << c.name << ": a new game";
        }
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "The cloud save cannot be read")) << c.name;
        // Rows kept aside are named by the store's clock in whole Unix seconds. The key can be
        // worked out after the fact because the test does not advance the clock in between.
        const std::string aside =
            "CloudDamaged/" +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count());
        // Both sides are optionals, so one check covers both outcomes: the damaged bytes must be
        // stored unchanged, and for the refused download no row may exist at all.
        EXPECT_EQ(Row(aside), c.cloud) << c.name << ": kept as it came, when it came";

        // Save throws without a current save, so the round first goes the way a real start would.
        // Neither path uploads, which leaves the one entry in Sent to the explicit save below.
        if (c.withLocal)
            store->ExecuteLoad();
        else
            store->MarkAsNewGame();
        Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread,
                        SaveSyncBlockingMode::NonBlocking));
        EXPECT_EQ(session.Sent.size(), 1u) << c.name << ": the next upload replaces the cloud copy";
    }
}

// Here the cloud save may be fine but never arrives. The start falls back as it does for a damaged
// one, and also reports the failure through FallbacksOfLastPrepare so that the caller can tell the
// player.
TEST_F(SaveCycle, AFailedCloudDownloadFallsBackToTheLocalSaveSaysSoAndTheNextUploadReplacesTheCloudCopy)
{
    struct Case
    {
        const char* failure;
        bool withLocal;
    } const cases[] = {
        {"Save download failed: Connection timed out", true},
        {"Server didn't provide save continuation token. This is a bug.", true},
        {"Save download failed: Connection timed out", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failure) + (c.withLocal ? "" : ", no local save"));
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        session = FakeSession{};
        crash = FakeCrash{};
        log->Clear();
        if (c.withLocal) PutRow("Current", PackedSave("local", At(0)));
        // The cloud save is newer and of another game, so it would be adopted if it came through.
        // Ending on "local" or on no save shows that nothing of it was used.
        session.CloudSave = PackedSave("cloud", At(100));
        session.FailedDownload = c.failure;

        engine::Task<> prepare = Store().PrepareLoad();
        Finish(prepare);
        ASSERT_EQ(prepare.Exception(), nullptr) << "the start goes on";
        // An ordinary download failure must not end on a crash screen. The crash fake is replaced
        // in each round, so an entry could only come from this start.
        EXPECT_TRUE(crash.Special.empty());
        EXPECT_TRUE(store->FallbacksOfLastPrepare().CloudDownloadFailed);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "The cloud save could not be fetched"));
        if (c.withLocal) {
            ASSERT_NE(store->SaveData(), nullptr);
            EXPECT_EQ(store->SaveData()->MetaData->GameId, "local");
            store->ExecuteLoad();
        } else {
            EXPECT_EQ(store->SaveData(), nullptr);
            store->MarkAsNewGame();
        }
        // The periodic mode is already due on the first save after a start, so it uploads without
        // the clock being moved.
        Run(store->Save(CloudSyncMode::SendAccordingToPeriodicTimer, SerializationThreadMode::MainThread,
                        SaveSyncBlockingMode::NonBlocking));
        EXPECT_EQ(session.Sent.size(), 1u) << "the next upload goes to the cloud";
    }
}

// Both ways leave no save to load. They differ in the rows left behind: a fresh start leaves none,
// a delete asked for by the setting leaves one backup.
TEST_F(SaveCycle, FreshStartDeletesWithoutABackupButARequestedDeleteBacksUpFirst)
{
    config.Mode = SaveDataLoadingMode::FreshStart;
    PutRow("Current", PackedSave("local", At(0)));
    Run(Store().PrepareLoad());
    EXPECT_TRUE(Keys().empty());

    config.Mode = SaveDataLoadingMode::LocalOnly;
    PutRow("Current", PackedSave("local", At(0)));
    settings.SetInt("DeleteSaveOnStartup", 1);
    Run(Store().PrepareLoad());
    EXPECT_EQ(store->SaveData(), nullptr);
    ASSERT_EQ(Keys().size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the key
    // begins with the prefix. Later tests use the same form.
    EXPECT_EQ(Keys()[0].rfind("Replaced/", 0), 0u);
    // The request is cleared once it is carried out; otherwise each later start would delete the
    // save again.
    EXPECT_EQ(settings.GetInt("DeleteSaveOnStartup"), 0);
    // The count spans both starts of this test: one cloud delete in all, and it happens even
    // though the mode is LocalOnly by then.
    EXPECT_EQ(session.Deleted, 1);
}

// The local delete must not depend on the network. The cloud part is remembered and made up for
// when an upload next reaches the session.
TEST_F(SaveCycle, AFailedCloudDeleteOnStartupStillDeletesLocallyAndIsRetriedWithTheNextUpload)
{
    session.FailDelete = true;
    session.CloudSave.reset();
    PutRow("Current", PackedSave("local", At(0)));
    settings.SetInt("DeleteSaveOnStartup", 1);
    Run(Store().PrepareLoad());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Could not delete the cloud save on startup"));
    EXPECT_FALSE(Row("Current"));
    // The setting is cleared although the cloud delete failed, so the next start does not wipe the
    // new game. The pending retry is therefore held apart from this setting.
    EXPECT_EQ(settings.GetInt("DeleteSaveOnStartup"), 0);

    session.FailDelete = false;
    store->MarkAsNewGame(); // local only: no retry yet
    EXPECT_EQ(session.Deleted, 0);
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    EXPECT_EQ(session.Deleted, 1);
    EXPECT_EQ(session.Sent.size(), 1u); // deleted first, then the new save went up
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    // DeleteAttempts also counts failures, while Deleted counts successes. One failed try at
    // startup and one retry make 2; the second upload must not try a third time.
    EXPECT_EQ(session.DeleteAttempts, 2);
}

// For the same game the cloud save must be more than one second newer: 1.0 s keeps the local save,
// 1.001 s adopts the cloud one. Another GameId, a missing local save or a rollback tag makes the
// age irrelevant, as the cases at -100 s show.
TEST_F(SaveCycle, TheCloudSaveIsAdoptedByTheRules)
{
    struct Case
    {
        const char* name;
        bool local;
        std::string cloudGame;
        double cloudSeconds;
        std::optional<std::string> tag;
        bool adopted;
    } const cases[] = {
        {"same game exactly 1 s newer", true, "local", 1.0, {}, false},
        {"same game more than 1 s newer", true, "local", 1.001, {}, true},
        {"same game older", true, "local", -100, {}, false},
        {"another game, older", true, "other", -100, {}, true},
        {"no local save", false, "local", -100, {}, true},
        {"rollback to an older save", true, "local", -100, "DISCARD_x", true},
    };
    for (const Case& c : cases) {
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        analytics = FakeAnalytics{};
        session = FakeSession{};
        // Revision 9 marks the cloud save, since the local one has the default 3. The checks below
        // can thus tell by one number which save was taken.
        session.CloudSave = PackedSave(c.cloudGame, At(c.cloudSeconds), 1000, 9);
        session.RollbackTag = c.tag;
        if (c.local) PutRow("Current", PackedSave("local", At(0)));
        Run(Store().PrepareLoad());
        ASSERT_NE(store->SaveData(), nullptr) << c.name;
        EXPECT_EQ(store->SaveData()->MetaData->Revision == 9, c.adopted) << c.name;
        // Adoption must reach the stored row as well as memory, or the next start would come up
        // with the old save again.
        EXPECT_EQ(SaveWrapperPacked(*Row("Current")).MetaData().Revision == 9, c.adopted) << c.name;
        EXPECT_EQ(session.OpenedWithLocal, c.local) << c.name;
        // Adopting backs the device's save up first.
        const auto keys = Keys();
        const bool replaced =
            std::any_of(keys.begin(), keys.end(), [](auto& k) { return k.rfind("Replaced/", 0) == 0; });
        // A backup is expected only if there was something to replace: adopting without a local
        // save leaves no "Replaced/" row, and neither does keeping the local one.
        EXPECT_EQ(replaced, c.adopted && c.local) << c.name;
        // The event belongs to the rollback tag and not to adoption as such, so the other adopted
        // cases send none.
        EXPECT_EQ(analytics.Events.size(), c.tag ? 1u : 0u) << c.name;
    }
    // Analytics is reset at the start of each round, so these checks see only the last one. The
    // rollback case has to stay last in the table.
    ASSERT_EQ(analytics.Events.size(), 1u);
    EXPECT_EQ(analytics.Events[0].first, "rollback");
    EXPECT_EQ(analytics.Events[0].second.size(), 3u);
    EXPECT_EQ(analytics.Events[0].second[2], (std::pair<std::string, std::string>{"rollback_tag", "DISCARD_x"}));
}

// The save decodes, but its data version is above what this build accepts. PrepareLoad reports
// that through the crash handler and itself completes normally, since Run would rethrow a failure.
TEST_F(SaveCycle, ASaveNeedingANewerGameEndsOnTheOutdatedCrashText)
{
    SaveWrapper newer = SaveWrapper::CreateNewGame();
    newer.MetaData->GameDataVersion = 35;
    const SaveWrapperPacked packed(newer, Key());
    PutRow("Current", {packed.Blob().begin(), packed.Blob().end()});
    Run(Store().PrepareLoad());
    EXPECT_EQ(crash.Special, (std::vector<std::string>{"ClientIsOutdated+restart"}));
}

// Each kind of undecodable save is tried with and without backups. The damaged bytes must survive
// under a "Damaged/" key, and the backups must stay untouched whether or not one of them is
// restored.
TEST_F(SaveCycle, ASaveThatDoesNotDecodeIsKeptAsideAndTheNewestBackupThatDecodesLoadsElseANewGame)
{
    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e', '.', '.', '.', '.'};
    for (const qmxtest::UndecodableSave& kind : qmxtest::UndecodableSaves()) {
        for (const bool withBackups : {true, false}) {
            SCOPED_TRACE(std::string(kind.what) + (withBackups ? ", with backups" : ", no backup"));
            store.reset();
            std::filesystem::remove_all(folder.Path());
            std::filesystem::create_directories(folder.Path());
            session = FakeSession{};
            crash = FakeCrash{};
            loadSignals = 0;
            SaveWrapper good = SaveWrapper::CreateNewGame();
            good.MetaData->GameId = "damaged";
            const std::vector<std::uint8_t> damaged = kind.make(good, Key());
            PutRow("Current", damaged, 900);
            if (withBackups) {
                // Going from newest to oldest, 400 and 300 do not decode, 250 is passed over
                // although it does, because "Damaged/" rows are not candidates, and 200 is the one
                // restored. Row 100 would also read but is older.
                PutRow("Replaced/100", PackedSave("oldest", At(0)), 100);
                PutRow("Loaded/200", PackedSave("newest that reads", At(50)), 200);
                PutRow("Damaged/250", PackedSave("repaired on an earlier load", At(60)), 250);
                PutRow("Loaded/300", garbage, 300);
                PutRow("Loaded/400", damaged, 400); // an earlier start that ended on it
            }
            const std::vector<std::string> before = Keys();
            // Remembers each backup byte for byte. "Current" is left out because the restore or
            // the new game is meant to replace it.
            std::map<std::string, std::optional<std::vector<std::uint8_t>>> rows;
            for (const std::string& key : before)
                if (key != "Current") rows[key] = Row(key);

            engine::Task<> prepare = Store().PrepareLoad();
            Finish(prepare);
            ASSERT_EQ(prepare.Exception(), nullptr) << "the start goes on";
            EXPECT_TRUE(crash.Special.empty());

            const PrepareFallbacks& fallbacks = store->FallbacksOfLastPrepare();
            ASSERT_TRUE(fallbacks.DamagedSaveKey.starts_with("Damaged/")) << fallbacks.DamagedSaveKey;
            EXPECT_EQ(Row(fallbacks.DamagedSaveKey), damaged) << "kept as it was";
            for (const auto& [key, bytes] : rows)
                EXPECT_EQ(Row(key), bytes) << key << " is kept as it was";
            // With backups there are 6 rows before and 8 after. Restoring changes "Current" in
            // place and adds no row of its own.
            EXPECT_EQ(Keys().size(), before.size() + 2) << "one copy as loaded and one as damaged were added";
            EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "The save cannot be read"));
            // The session has to be opened after the backup is restored. With no backup there is
            // no local save left to open it with, even though a damaged "Current" was there at the
            // start.
            EXPECT_EQ(session.OpenedWithLocal, withBackups) << "the cloud sees the save the game goes on with";
            if (withBackups) {
                ASSERT_NE(store->SaveData(), nullptr);
                EXPECT_EQ(store->SaveData()->MetaData->GameId, "newest that reads");
                EXPECT_EQ(fallbacks.RestoredBackupKey, "Loaded/200");
                // The restored row equals the backup byte for byte, so it was copied and not
                // packed anew.
                EXPECT_EQ(Row("Current"), Row("Loaded/200")) << "the next start reads it at once";
                store->ExecuteLoad();
                EXPECT_EQ(loadSignals, 1);
            } else {
                EXPECT_EQ(store->SaveData(), nullptr) << "a new game";
                EXPECT_TRUE(fallbacks.RestoredBackupKey.empty());
                store->MarkAsNewGame();
                // MarkAsNewGame writes at once, so the damaged row is already gone from "Current".
                // Unpacking it proves that the new row decodes completely, not only its header.
                EXPECT_EQ(SaveWrapperPacked(*Row("Current")).Unpack().MetaData->GameId,
                          store->SaveData()->MetaData->GameId);
            }
        }
    }
}

// Not being able to decode a newer game's save is no sign of damage. The version decides first, so
// the player is asked to update and the save is left for the newer game.
TEST_F(SaveCycle, ASaveOfANewerGameThatThisOneCannotDecodeWaitsForTheUpdate)
{
    SaveWrapper newer = SaveWrapper::CreateNewGame();
    newer.MetaData->GameDataVersion = 35;
    // Half of the document is cut away and the rest packed again with the right key, so the
    // content no longer decodes while the version of 35 can still be read.
    PutRow("Current",
           qmxtest::RepackEdited(newer, Key(), [](std::vector<std::uint8_t>& doc) { doc.resize(doc.size() / 2); }));
    // A backup that reads is available on purpose: restoring it would quietly replace progress
    // made in the newer game.
    PutRow("Loaded/1", PackedSave("older", At(0)));
    Run(Store().PrepareLoad());
    EXPECT_EQ(crash.Special, (std::vector<std::string>{"ClientIsOutdated+restart"}));
    EXPECT_TRUE(store->FallbacksOfLastPrepare().DamagedSaveKey.empty());
}

TEST_F(SaveCycle, ExecuteLoadFiresLoadSignalOnceAndStartsAutosave)
{
    Store();
    // Loading needs a PrepareLoad that found a save. The early call only throws, and the proper
    // sequence below still fires the signal exactly once.
    EXPECT_THROW(store->ExecuteLoad(), Core::InvalidOperationError);
    Running();
    EXPECT_EQ(loadSignals, 1);
    EXPECT_TRUE(store->IsAutoSaveEnabled());
    EXPECT_EQ(saveSignals, 0);
}

// After a failed load the game holds only part of its state. An autosave from there would
// overwrite a good save, so autosave must be switched on only after all load handlers have
// returned.
TEST_F(SaveCycle, ALoadThatFailsLeavesAutosaveOff)
{
    auto failing = bus.Subscribe<LoadSignal>([](const LoadSignal&) { throw std::runtime_error("bad branch"); });
    PutRow("Current", PackedSave("local", At(0)));
    Run(Store().PrepareLoad());
    EXPECT_THROW(store->ExecuteLoad(), std::runtime_error);
    EXPECT_FALSE(store->IsAutoSaveEnabled());
    // Ten rounds pass 100 seconds, well over the 60 an autosave waits. The short frame after each
    // long one matters, since a long frame would hold an autosave back in any case.
    for (int i = 0; i < 10; ++i) {
        Frame(10s);
        Frame();
    }
    store->OnApplicationFocus(false);
    EXPECT_EQ(saveSignals, 0);
}

// Each repair is listed by its text, and the save as it was before the repair is kept once under
// the damaged prefix, however the repair was noticed: as a missing branch or by a system during
// the load.
TEST_F(SaveCycle, ADamagedSaveIsKeptAsideAndSaysWhatWasRepaired)
{
    struct Case
    {
        const char* what;
        std::function<void(SaveModel&)> edit;
        std::function<void()> duringLoad; // what a system deep in the load mends
        // An empty list means that no repair is reported and no damaged copy is made. That holds
        // for a sound save and also for one with no content at all, where an absent branch is not
        // taken as a loss.
        std::vector<std::string> repairs;
    } const cases[] = {
        {"a sound save", [](SaveModel&) {}, [] {}, {}},
        {"no World branch",
         [](SaveModel& m) { m.World = {}; },
         [] {},
         {"the World branch is missing; the world starts afresh"}},
        {"no Currencies branch",
         [](SaveModel& m) { m.CurrencySystem = {}; },
         [] {},
         {"the Currencies branch is missing; the balances start afresh"}},
        {"a record a system dropped",
         [](SaveModel&) {},
         [] { LoadRepairs::Note("a stack was dropped"); },
         {"a stack was dropped"}},
        {"nothing at all",
         [](SaveModel& m) {
             m = SaveModel{};
             // Cleared separately after the reset, so that both the World and the Currencies
             // branch are absent, the two that are reported when only one of them is missing.
             m.CurrencySystem = {};
         },
         [] {},
         {}},
    };
    for (const Case& c : cases) {
        SaveWrapper save = SaveWrapper::CreateNewGame();
        // The branches are filled before the edit, so that each case differs from a sound save
        // only by what its edit takes away.
        save.Model()->World.Emplace();
        save.Model()->Time.Emplace().LastUpdatedServerUTC = At(0);
        c.edit(*save.Model());
        const SaveWrapperPacked packed = ToPackedSave(save, Key(), Core::AppVersionInfo::Dev());
        PutRow("Current", {packed.Blob().begin(), packed.Blob().end()});
        // The handler runs inside ExecuteLoad, as a real system would. A note made there has to
        // end up in RepairsOfLastLoad of the same load.
        auto during = bus.Subscribe<LoadSignal>([&c](const LoadSignal&) { c.duringLoad(); });
        Run(Store().PrepareLoad());
        store->ExecuteLoad();
        EXPECT_EQ(store->RepairsOfLastLoad(), c.repairs) << c.what;
        const auto keys = Keys();
        const auto damaged = std::count_if(keys.begin(), keys.end(), [](const std::string& k) {
            return k.rfind(std::string(SqlitePersistenceSystem::SavePrefixDamagedBackup) + "/", 0) == 0;
        });
        EXPECT_EQ(damaged, c.repairs.empty() ? 0 : 1) << c.what;
        if (!c.repairs.empty()) {
            EXPECT_TRUE(log->Contains("records were repaired on load")) << c.what;
        }
        // Each round counts the damaged copies, so a row left from the round before would spoil
        // the count. The store is dropped first to let go of the database file.
        store.reset();
        std::filesystem::remove(folder / SqlitePersistenceSystem::SaveFileName);
    }
}

// The owner in the save does not match the account, whose saves carry "PLAYER1". That is recorded
// as one telemetry event and must not keep the player from the save.
TEST_F(SaveCycle, ADifferentOwnerIsReportedAndTheLoadGoesOn)
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    save.MetaData->OwnerId = "SOMEONE";
    save.Model()->World.Emplace();
    const SaveWrapperPacked packed(save, Key());
    PutRow("Current", {packed.Blob().begin(), packed.Blob().end()});
    config.Mode = SaveDataLoadingMode::LocalOnly;
    Run(Store().PrepareLoad());
    store->ExecuteLoad();
    ASSERT_EQ(analytics.Telemetry.size(), 1u);
    EXPECT_EQ(analytics.Telemetry[0].first, "save_error");
    EXPECT_EQ(loadSignals, 1);
}

// A new game has nothing to restore, so no load signal is sent, but the save signal is, and the
// first write takes revision 1. That first save stays on the device even when the cloud is
// available.
TEST_F(SaveCycle, ANewGameIsSavedAtOnceWithoutLoadSignal)
{
    Store().MarkAsNewGame();
    EXPECT_EQ(loadSignals, 0);
    EXPECT_EQ(saveSignals, 1);
    EXPECT_EQ(CurrentRevision(), 1);
    EXPECT_EQ(SaveWrapperPacked(*Row("Current")).MetaData().OwnerId, "PLAYER1");
    EXPECT_TRUE(store->IsAutoSaveEnabled());
    EXPECT_TRUE(session.Sent.empty());
    // The cloud client got the signing key; the log never sees either half.
    EXPECT_EQ(session.Key, Key());
    EXPECT_FALSE(log->Contains(*account.ServerHalf));
    EXPECT_FALSE(log->Contains(SaveConstants::ClientSigningKey()));
}

TEST_F(SaveCycle, SaveRefusesWithoutASaveOrAWorldAndDoesNothingWhenForceDisabled)
{
    Store();
    engine::Task<> none =
        store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking);
    // Save returns a task even when it refuses, so the error comes out of Result and not out of
    // the call itself.
    EXPECT_THROW(none.Result(), Core::InvalidOperationError);

    store->MarkAsNewGame();
    onSave.Unsubscribe();
    store->SaveData()->Model()->World.reset();
    try {
        Run(store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                        SaveSyncBlockingMode::NonBlocking));
        FAIL();
    } catch (const Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Attempting to save with null world. This should not happen.");
    }
    EXPECT_EQ(CurrentRevision(), 1); // the failed save left "Current" as it was
    // The permit was released: the next save runs.
    store->SaveData()->Model()->World.Emplace();
    Run(store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking));
    // The new game wrote revision 1, the refused save used up 2 in memory without writing it, and
    // this one writes 3. Gaps in stored revisions are therefore normal.
    EXPECT_EQ(CurrentRevision(), 3);

    // A disabled store treats a save as a quiet success: no exception, no new revision and no
    // upload, even with SendNow.
    store->SetIsForceDisabled(true);
    const std::int64_t revision = store->SaveData()->MetaData->Revision;
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    EXPECT_EQ(store->SaveData()->MetaData->Revision, revision);
    EXPECT_TRUE(session.Sent.empty());
}

// Saves are serialized. The second one asks for the main thread and could finish at once, yet it
// waits for the first, so the revisions go 3, 4, 5 and no two saves share a number.
TEST_F(SaveCycle, ASecondSaveWaitsForTheFirstAndTakesTheNextRevision)
{
    Running();
    engine::Task<> first = store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::BackgroundThread,
                                       SaveSyncBlockingMode::NonBlocking);
    engine::Task<> second =
        store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking);
    EXPECT_FALSE(second.IsCompleted());
    Finish(first);
    Finish(second);
    second.Result();
    EXPECT_EQ(CurrentRevision(), 5);
    EXPECT_EQ(log->Events().size() > 0, true);
    int warnings = 0;
    for (const auto& e : log->Events())
        warnings += e.Message.find("Attempted to save while another save is in progress") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// An autosave writes its row late, after packing. If the adopted save were written at once, the
// autosave would then put the old game back over it, so the replacement has to queue.
TEST_F(SaveCycle, AdoptingASaveWhileAnAutosavePacksWaitsForItSoTheOldSaveIsNotWrittenOverIt)
{
    Running();
    clock.Advance(61s);
    store->Tick(); // the autosave packs on the pool; it writes "Current" only when the main thread takes it back
    ASSERT_EQ(store->SavesInFlight(), 1);
    auto cloud = std::make_unique<SaveWrapper>(SaveWrapperPacked(PackedSave("cloud", At(100), 1000, 30)).Unpack());
    engine::Task<> adopt = store->OverrideCurrentSave(std::move(cloud), true);
    EXPECT_FALSE(adopt.IsCompleted()) << "the replacement waits for the save in flight";
    EXPECT_EQ(store->SaveData()->MetaData->GameId, "local");
    // The pool's part takes what it takes on a busy machine: wait for it with a generous bound of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Pump runs on this thread what the pool hands back. Without it the autosave could never write
    // its row, and the replacement behind it would wait forever. The bound uses the real clock
    // because the fixture's clock stands still here.
    while (!adopt.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
        scheduler.Pump();
        std::this_thread::yield();
    }
    ASSERT_TRUE(adopt.IsCompleted());
    adopt.Result();
    EXPECT_EQ(store->SavesInFlight(), 0);
    EXPECT_EQ(store->SaveData()->MetaData->GameId, "cloud");
    const SaveWrapperPacked current(*Row("Current"));
    EXPECT_EQ(current.MetaData().GameId, "cloud") << "the autosave finished first; the adopted save is what stays";
    // Adopting keeps the revision the save came with; it is not counted up as by a normal save.
    EXPECT_EQ(current.MetaData().Revision, 30);
    // What the autosave wrote was kept as the replaced save.
    const std::string now =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count());
    const SaveWrapperPacked replaced(*Row("Replaced/" + now));
    EXPECT_EQ(replaced.MetaData().GameId, "local");
    // The save in memory had revision 3 and the autosave wrote 4, so finding 4 here shows that the
    // backup was taken after the autosave and lost nothing of it.
    EXPECT_EQ(replaced.MetaData().Revision, 4);
    EXPECT_FALSE(store->IsAutoSaveEnabled()); // a restart follows
    EXPECT_TRUE(log->Contains("Waiting for the save in progress before replacing the current save."));

    // With no save running it replaces at once, and a later save queues behind it as behind any save.
    engine::Task<> again = store->OverrideCurrentSave(
        std::make_unique<SaveWrapper>(SaveWrapperPacked(PackedSave("other", At(200), 1000, 50)).Unpack()), false);
    EXPECT_TRUE(again.IsCompleted());
    again.Result();
    EXPECT_EQ(SaveWrapperPacked(*Row("Current")).MetaData().GameId, "other");
}

// Quitting has to finish the whole queue by itself: nothing in this test pumps the scheduler
// between the replacement and the checks.
TEST_F(SaveCycle, QuittingWhileAReplacementWaitsFinishesItBeforeTheDatabaseCloses)
{
    Running();
    clock.Advance(61s);
    store->Tick();
    ASSERT_EQ(store->SavesInFlight(), 1);
    engine::Task<> adopt = store->OverrideCurrentSave(
        std::make_unique<SaveWrapper>(SaveWrapperPacked(PackedSave("cloud", At(100), 1000, 30)).Unpack()), false);
    store->OnApplicationQuit(); // the autosave, then the replacement, then the quit save
    ASSERT_TRUE(adopt.IsCompleted());
    adopt.Result();
    EXPECT_FALSE(store->IsDatabaseOpen());
    const SaveWrapperPacked current(*Row("Current"));
    EXPECT_EQ(current.MetaData().GameId, "cloud");
    // The replacement came with 30 and the quit save added one. A quit save taken from the old
    // game would show "local" and a lower number.
    EXPECT_EQ(current.MetaData().Revision, 31);
}

// An autosave needs three things at once: 60 seconds since the last one, no recent input and a
// short frame. The steps below withhold them in turn, and a save that is due waits for the first
// suitable frame.
TEST_F(SaveCycle, AutosaveWaitsSixtySecondsAndAQuietFrame)
{
    Running();
    const auto mainThread = std::this_thread::get_id();
    Frame(59s);
    EXPECT_EQ(saveSignals, 0);
    input.Recent = true;
    Frame(2s);
    Frame();
    EXPECT_EQ(saveSignals, 0); // touching the screen
    input.Recent = false;
    Frame(200ms); // a slow frame
    EXPECT_EQ(saveSignals, 0);
    Frame();
    EXPECT_EQ(saveSignals, 1);
    EXPECT_EQ(saveSignalThreads.back(), mainThread);
    // The write and then the periodic cloud step follow on the pool and back on the main thread.
    for (int i = 0; i < 2000 && (CurrentRevision() != 4 || session.Updates != 1); ++i)
        Frame(1ms);
    EXPECT_EQ(CurrentRevision(), 4);
    EXPECT_EQ(session.Updates, 1); // the periodic cloud step
    Frame(30s);
    EXPECT_EQ(saveSignals, 1); // the next one is 60 s after this one
    Frame(31s);                // long frames are never safe
    EXPECT_EQ(saveSignals, 1);
    Frame();
    EXPECT_EQ(saveSignals, 2);
}

// Only the packing leaves the main thread. The save signal fires inside Tick and the completion
// event comes back to the main thread, so handlers of either may touch game state.
TEST_F(SaveCycle, AutosavePacksOnThePool)
{
    Running();
    int completedOnMain = 0;
    const auto mainThread = std::this_thread::get_id();
    auto sub = store->SaveCompleted().Subscribe(
        [&](IPersistenceSystem&, const SaveWrapper&) { completedOnMain += std::this_thread::get_id() == mainThread; });
    clock.Advance(61s);
    // Tick is called directly so that the state between the start and the end of the save can be
    // seen before the scheduler is pumped.
    store->Tick();
    EXPECT_EQ(saveSignals, 1);
    EXPECT_EQ(store->SavesInFlight(), 1); // packing elsewhere; the frame goes on
    // The pool's part takes what it takes on a busy machine: wait for it with a generous bound of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (store->SavesInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        scheduler.Pump();
        std::this_thread::yield();
    }
    ASSERT_EQ(store->SavesInFlight(), 0);
    EXPECT_EQ(completedOnMain, 1);
}

// The switch stops only the saves the store starts by itself. Five rounds, each long enough for an
// autosave and followed by a quiet frame, bring none, while an explicit save goes through.
TEST_F(SaveCycle, NoAutosaveWhileATutorialRuns)
{
    Running();
    store->SetIsAutoSaveEnabled(false); // as the tutorial engine does
    for (int i = 0; i < 5; ++i) {
        Frame(61s);
        Frame();
    }
    EXPECT_EQ(saveSignals, 0);
    Run(store->Save(CloudSyncMode::SendAccordingToPeriodicTimer, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking)); // its checkpoint saves still work
    EXPECT_EQ(saveSignals, 1);
}

// A mobile app may not run again after it loses focus, so the save and its upload must be complete
// when the call returns. The check follows directly, with no pumping in between.
TEST_F(SaveCycle, LosingFocusOnAMobileDeviceSavesAndUploadsBlocking)
{
    PutRow("Current", PackedSave("local", At(0)));
    PersistenceOptions mobile;
    mobile.IsMobilePlatform = true;
    Run(Store(mobile).PrepareLoad());
    store->ExecuteLoad();
    store->OnApplicationFocus(false);
    ASSERT_EQ(session.Sent.size(), 1u);
    EXPECT_EQ(session.Sent[0].second, SaveSyncBlockingMode::Blocking);

    // With autosave off, losing focus must not save either. The count stays at the one upload from
    // before.
    store->SetIsAutoSaveEnabled(false);
    store->OnApplicationFocus(false);
    EXPECT_TRUE(log->Contains("Not saving on suspend because auto-saving is disabled."));
    EXPECT_EQ(session.Sent.size(), 1u);
}

// The default options are not mobile: a desktop game keeps running in the background, so its
// normal autosave is enough.
TEST_F(SaveCycle, LosingFocusOnTheDesktopDoesNotSave)
{
    Running();
    store->OnApplicationFocus(false);
    EXPECT_EQ(saveSignals, 0);
}

// Both saves must be on disk before the database closes: the autosave takes the loaded revision 3
// to 4, and the quit save writes 5. The row is read after the close, so it shows what really
// reached the file.
TEST_F(SaveCycle, QuittingFinishesTheAutosaveInFlightThenSavesLocallyAndCloses)
{
    Running();
    clock.Advance(61s);
    store->Tick(); // an autosave starts packing on the pool
    ASSERT_EQ(store->SavesInFlight(), 1);
    store->OnApplicationQuit();
    EXPECT_EQ(saveSignals, 2);
    EXPECT_EQ(store->SavesInFlight(), 0);
    EXPECT_FALSE(store->IsDatabaseOpen());
    EXPECT_EQ(CurrentRevision(), 5);
    EXPECT_EQ(session.Sent.size(), 1u); // only the autosave's periodic step; the quit save stays local
}

// Even the mode that throws on sync errors completes quietly here, since no sync is attempted: Run
// would rethrow a failure.
TEST_F(SaveCycle, LocalOnlyNeverReachesTheCloud)
{
    config.Mode = SaveDataLoadingMode::LocalOnly;
    Running();
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    Run(store->Save(CloudSyncMode::SendNowAndThrowOnSyncError, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking));
    EXPECT_TRUE(session.Sent.empty());
    EXPECT_EQ(session.Opened, 0);
}

// The local write comes before the upload and stands whatever happens to it. A failed upload is
// only logged, unless the caller chose the throwing mode.
TEST_F(SaveCycle, CloudFailuresAreLoggedExceptWhereTheCallerAskedToHearOfThem)
{
    Running();
    session.FailSend = true;
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Failed to sync save to the online platform in SendNow."));
    EXPECT_EQ(CurrentRevision(), 4); // saved locally all the same
    engine::Task<> strict = store->Save(CloudSyncMode::SendNowAndThrowOnSyncError, SerializationThreadMode::MainThread,
                                        SaveSyncBlockingMode::NonBlocking);
    Finish(strict);
    EXPECT_THROW(strict.Result(), std::runtime_error);
    session.FailSend = false;
    session.InvalidToken = true;
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    // Nothing in this test subscribes to CloudSessionTakenOverSignal, so an invalid token goes to
    // the crash handler as a session error.
    EXPECT_EQ(crash.SessionErrors, 1);
}

// With a listener for the signal, an invalid token does not go to the crash handler. The store
// tells the listener once and holds back uploads until ResumeCloudSync, so two devices do not keep
// taking the session from each other.
TEST_F(SaveCycle, ASessionTakenOverElsewhereIsToldOnceAndHoldsTheUploadsUntilThePlayerGoesOnHere)
{
    Running();
    bus.Declare<CloudSessionTakenOverSignal>(true);
    int told = 0;
    auto listener = bus.Subscribe<CloudSessionTakenOverSignal>([&told](const CloudSessionTakenOverSignal&) { ++told; });
    session.InvalidToken = true;
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(crash.SessionErrors, 0) << "the game goes on";
    EXPECT_TRUE(store->IsCloudSyncHeld());
    const int64_t taken = CurrentRevision();

    // Meanwhile saves stay on this computer: none reaches the session, which would take it back unasked.
    session.InvalidToken = false;
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    Run(store->Save(CloudSyncMode::SendAccordingToPeriodicTimer, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking));
    EXPECT_TRUE(session.Sent.empty());
    EXPECT_EQ(session.Updates, 0);
    EXPECT_EQ(CurrentRevision(), taken + 2) << "saved locally all the same";
    EXPECT_EQ(told, 1);

    store->ResumeCloudSync();
    Run(store->Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    ASSERT_EQ(session.Sent.size(), 1u);
    // Resuming sends nothing by itself. The single upload is the save that follows it, and it
    // carries the newest revision, so what was saved during the hold is not lost.
    EXPECT_EQ(session.Sent.front().first, CurrentRevision());
}

// Loading a dump replaces the stored save and then starts the game again, instead of loading into
// a game that is already running. From that moment until the restart, nothing may write over the
// dump.
TEST_F(SaveCycle, LoadDumpMakesTheDumpCurrentAndStartsTheGameAgainOnIt)
{
    Running();
    ASSERT_TRUE(console.Execute("savedump").Ok);
    for (int i = 0; i < 100 && clipboard.GetText().empty(); ++i)
        scheduler.Pump();
    ASSERT_FALSE(clipboard.GetText().empty());
    EXPECT_TRUE(log->Contains("Saving current save to clipboard..."));
    EXPECT_TRUE(log->Contains("Done saving in "));
    const std::int64_t dumped = store->SaveData()->MetaData->Revision;
    const std::string dump = clipboard.GetText();

    // What cannot be read replaces nothing and restarts nothing.
    Run(store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking));
    const std::int64_t played = CurrentRevision();
    // The later checks tell the dump from the played game by revision, so they mean something only
    // if the two differ.
    ASSERT_GT(played, dumped);
    // One text was never a save and the other is a real dump cut in half, so both a wrong format
    // and a broken transfer are covered.
    for (const std::string& bad : {std::string("not a save at all"), dump.substr(0, dump.size() / 2)}) {
        clipboard.SetText(bad);
        ASSERT_TRUE(console.Execute("loaddump").Ok);
        for (int i = 0; i < 10; ++i)
            scheduler.Pump();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "The clipboard does not hold a readable save"));
        EXPECT_EQ(CurrentRevision(), played);
        EXPECT_EQ(os.Restarts, 0);
        EXPECT_TRUE(store->IsAutoSaveEnabled());
    }

    // A good dump is the current save, the one it replaced kept with what was played since its last save; the
    // running game is not loaded a second time and saves nothing over it before the game starts again on it.
    clipboard.SetText(dump);
    ASSERT_TRUE(console.Execute("loaddump").Ok);
    for (int i = 0; i < 100 && os.Restarts == 0; ++i)
        scheduler.Pump();
    // Everything below is checked after the restart was asked for, while this process still runs.
    // The fake only counts the request.
    EXPECT_EQ(os.Restarts, 1);
    // The stored revision goes back to the older one of the dump. A higher revision in the
    // replaced save is no reason to refuse it.
    EXPECT_EQ(CurrentRevision(), dumped);
    EXPECT_EQ(store->SaveData()->MetaData->Revision, dumped);
    EXPECT_EQ(loadSignals, 1);
    const std::vector<std::string> keys = Keys();
    // The replaced row is newer than the last explicit save, because the running game is saved
    // once more before it is put aside.
    ASSERT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
        return k.rfind("Replaced/", 0) == 0 && SaveWrapperPacked(*Row(k)).MetaData().Revision > played;
    }));
    EXPECT_FALSE(store->IsAutoSaveEnabled());
    // An explicit save and the quit save are both tried, and neither may change the row, or the
    // restart would come up with the old game.
    Run(store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking));
    store->OnApplicationQuit();
    EXPECT_EQ(CurrentRevision(), dumped);
}

// Where the platform cannot restart the game, the request is still made and counted once, and a
// warning tells the player to do it by hand. The running game is not reloaded with the dump
// either.
TEST_F(SaveCycle, LoadDumpWithoutARestartAsksForOne)
{
    Running();
    Run(store->GetSaveBase64(SerializationThreadMode::MainThread));
    clipboard.SetText(ToBase64(*Row("Current")));
    os.CanRestart = false;
    ASSERT_TRUE(console.Execute("loaddump").Ok);
    for (int i = 0; i < 100 && os.Restarts == 0; ++i)
        scheduler.Pump();
    EXPECT_EQ(os.Restarts, 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "start the game again to play it"));
    EXPECT_EQ(loadSignals, 1);
}

TEST_F(SaveCycle, SaveOnlineSendsNow)
{
    Running();
    ASSERT_TRUE(console.Execute("saveonline").Ok);
    // The command returns before the upload is done, so the scheduler is pumped until it arrives,
    // with a bound that lets the test fail instead of hang.
    for (int i = 0; i < 100 && session.Sent.empty(); ++i)
        scheduler.Pump();
    ASSERT_EQ(session.Sent.size(), 1u);
}

// Autosave has to be off after the delete, or the game still in memory would write the save back
// before the restart.
TEST_F(SaveCycle, ResetDeletesBothSavesAndAsksForARestart)
{
    PutRow("Current", PackedSave("local", At(0)));
    Run(Store().PrepareLoad());
    store->ExecuteLoad();
    Run(store->ResetSave());
    EXPECT_FALSE(Row("Current"));
    EXPECT_FALSE(store->IsAutoSaveEnabled());
    EXPECT_EQ(session.Deleted, 1);
    EXPECT_EQ(os.Restarts, 1);
}

} // namespace
} // namespace QMX::Persistence
