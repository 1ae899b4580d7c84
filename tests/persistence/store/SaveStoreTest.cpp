/*
 * Runs SqlitePersistenceSystem against a real SQLite file in a temporary folder. A test usually
 * puts rows into the file with PutRow, opens the store with Store(), drives PrepareLoad to its end
 * and then reads the rows back over a connection of its own. Backup keys and set-aside files are
 * named after the manual clock, so Now() has to be read at the same clock time as the write it
 * names. Tests that loop over cases destroy the store before they wipe its folder.
 */
#include "StoreFixture.hpp"

#include <fstream>
#include <functional>
#include <iterator>

#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;
using Core::SaveDataLoadingMode;

// Puts the store in LocalOnly mode; the test that needs a cloud save changes config.Mode before it
// opens its first store.
class SaveStore : public StoreFixture
{
protected:
    SaveStore() { config.Mode = SaveDataLoadingMode::LocalOnly; }
    // The clock's time in whole seconds since the Unix epoch, as the suffix of dated keys and
    // files: 2024-01-01 00:00:00 UTC gives "1704067200", and so does any moment within that
    // second.
    std::string Now() const
    {
        return std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count());
    }
};

TEST_F(SaveStore, TheFileIsWriteAheadLogged)
{
    // The store has to come first: a read-only connection cannot create the file. WAL mode is
    // recorded in the database itself, so this second connection sees it.
    Store();
    SQLite::Database db((folder / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_TRUE(db.tableExists("SaveRecords"));
}

TEST_F(SaveStore, AFirstStartLoadsNothingAndWritesNoBackup)
{
    // Even with nothing to load the loading job has to be finished, or the loading screen would
    // wait on it.
    Run(Store().PrepareLoad());
    EXPECT_EQ(store->SaveData(), nullptr);
    EXPECT_TRUE(Keys().empty());
    EXPECT_TRUE(log->Contains("No save found in local storage."));
    EXPECT_EQ(loading.Added, 1);
    EXPECT_EQ(loading.Finished, 1);
}

TEST_F(SaveStore, EveryStartWithASaveKeepsWhatWasReadAsLoaded)
{
    const auto bytes = PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0));
    PutRow("Current", bytes);
    Run(Store().PrepareLoad());
    ASSERT_NE(store->SaveData(), nullptr);
    EXPECT_EQ(store->SaveData()->MetaData->GameId, "game-1");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Current", "Loaded/" + Now()}));
    // The backup holds the very bytes that were read, not the save packed again.
    EXPECT_EQ(Row("Loaded/" + Now()), bytes);
    EXPECT_TRUE(account.Properties.empty()); // the signature held
}

TEST_F(SaveStore, AnUnreadableCurrentIsKeptAndTheErrorReported)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> damaged = PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0));
    // Only the tail is cut, so the front of the blob stays as it was packed.
    damaged.resize(damaged.size() - 9);
    const Case cases[] = {{"damaged game data", damaged},
                          {"short header", {2, 0, 0, 0, 9}},
                          {"metadata past the end", {2, 0, 0,  0,  0x7f, 0,  0,  0,  1,  2,  3,  4,  5,  6,   7,
                                                     8, 9, 10, 11, 12,   13, 14, 15, 16, 17, 18, 19, 20, '{', '}'}}};
    for (const Case& c : cases) {
        // The store has the database open, so it goes before its folder is wiped. PutRow then
        // starts a new file for this case.
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        log->Clear();
        PutRow("Current", c.bytes);
        // The task is kept in a variable, unlike with Run, so that Result() can be checked under
        // the name of the case.
        engine::Task<> prepare = Store().PrepareLoad();
        Finish(prepare);
        // No backup reads either: the start goes on to a new game, with the save kept as it was.
        EXPECT_NO_THROW(prepare.Result()) << c.name;
        EXPECT_EQ(store->SaveData(), nullptr) << c.name;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "The save cannot be read")) << c.name;
        EXPECT_EQ(Row("Current"), c.bytes) << c.name;
        EXPECT_EQ(Row("Loaded/" + Now()), c.bytes) << c.name;
        EXPECT_EQ(Row("Damaged/" + Now()), c.bytes) << c.name;
        // The counters run on over the cases, so they are compared with each other and not with 1.
        EXPECT_EQ(loading.Added, loading.Finished);
    }
}

TEST_F(SaveStore, AFileThatIsNoDatabaseIsKeptAsideAndTheCloudSaveTakesItsPlace)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool withLog; // a write-ahead log left beside it
    };
    // The 15 characters of the literal and the NUL added by hand make the 16 bytes every SQLite 3
    // file begins with.
    const std::string magic = std::string("SQLite format 3") + '\0';
    // The second case is 16 + 84 = 100 bytes, the length of a SQLite header; its page size field
    // reads 0xffff, which is no power of two. The third needs the explicit length 2, or the string
    // would end at its NUL; 0x1000 is a valid page size of 4096.
    const Case cases[] = {
        {"plain text", "these are not the bytes of a database, just some text someone put here", false},
        {"a header with a page size no database has", magic + std::string(84, '\xff'), false},
        // Only SQLite itself finds this one out.
        {"a plausible header over garbage", magic + std::string("\x10\x00", 2) + std::string(4000, 'x'), false},
        {"a stray log beside it", std::string(8192, '\x5a'), true},
    };
    config.Mode = SaveDataLoadingMode::MostRecentLocalOrOnline;
    const std::filesystem::path file = folder / "quorblen.qsave";
    for (const Case& c : cases) {
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        // A new session clears OpenedWithLocal and the counters of the case before.
        session = FakeSession{};
        session.CloudSave = PackedSave("cloud-game", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0));
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the store opens it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        if (c.withLog) std::ofstream(folder / "quorblen.qsave-wal", std::ios::binary) << "not a log either";

        Run(Store().PrepareLoad());
        const std::filesystem::path aside = folder / ("quorblen.qsave.damaged-" + Now());
        ASSERT_TRUE(std::filesystem::exists(aside)) << c.name;
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes) << c.name << ": kept byte for byte";
        // Checks both ways: a log is moved along with its database, and none appears where there
        // was none.
        EXPECT_EQ(std::filesystem::exists(folder / ("quorblen.qsave.damaged-" + Now() + "-wal")), c.withLog) << c.name;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "is not a save database")) << c.name;
        ASSERT_NE(store->SaveData(), nullptr) << c.name;
        EXPECT_EQ(store->SaveData()->MetaData->GameId, "cloud-game") << c.name;
        EXPECT_EQ(SaveWrapperPacked(*Row("Current")).MetaData().GameId, "cloud-game") << c.name;
        EXPECT_FALSE(session.OpenedWithLocal) << c.name;
    }

    // Another damaged file in the same second goes beside the first, which stays as it was.
    store.reset();
    // The folder is not wiped and the clock has not moved, so the name for the set-aside file is
    // already taken and the new one gets ".1".
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "damaged again";
    Store();
    EXPECT_TRUE(std::filesystem::exists(folder / ("quorblen.qsave.damaged-" + Now())));
    std::ifstream again(folder / ("quorblen.qsave.damaged-" + Now() + ".1"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "damaged again");
    EXPECT_TRUE(store->IsDatabaseOpen());
}

TEST_F(SaveStore, ASaveFailingItsSignatureIsLoadedAndTheAccountFlagged)
{
    // 1000 and 3 are the default values, written out only to reach the key parameter. Signed with
    // another key than Key(), the save unpacks but its signature does not match.
    PutRow("Current", PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0), 1000, 3, "wrong key"));
    Run(Store().PrepareLoad());
    ASSERT_NE(store->SaveData(), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Save data fails integrity check."));
    EXPECT_EQ(account.Properties, (std::vector<std::pair<std::string, std::string>>{{"SIF", "1"}}));
}

TEST_F(SaveStore, AFailureToFlagTheAccountIsLoggedNotFatal)
{
    account.FailProperty = true;
    PutRow("Current", PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0), 1000, 3, "wrong key"));
    // Run passes on what the task throws, so this line also checks that the account's exception
    // stays inside the store.
    Run(Store().PrepareLoad());
    EXPECT_NE(store->SaveData(), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Could not flag the account"));
}

TEST_F(SaveStore, BackupsMadeInOneSecondAllStay)
{
    struct Case
    {
        const char* prefix;
        std::function<void(std::int64_t revision)> backUp; // makes one backup
        std::vector<std::int64_t> kept;                    // the revisions backed up by 1, 20 and 40
    };
    // "Replaced" backs up the outgoing save: the new game's 1, then the 1 and the 20 put in its
    // place, while 40 is still current. "Loaded" backs up the row just read, hence 1, 20, 40.
    const Case cases[] = {
        {"Replaced",
         [&](std::int64_t revision) {
             auto save = std::make_unique<SaveWrapper>(*store->SaveData());
             save->MetaData->Revision = revision;
             Run(store->OverrideCurrentSave(std::move(save), false)); // backs up the one it replaces
         },
         {1, 1, 20}},
        {"Loaded",
         [&](std::int64_t revision) {
             PutRow("Current", PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0), 1, revision));
             Run(Store().PrepareLoad()); // backs up what it reads
         },
         {1, 20, 40}},
    };
    for (const Case& c : cases) {
        store.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        Store().MarkAsNewGame(); // revision 1, no backup
        c.backUp(1);
        c.backUp(20);
        c.backUp(40);
        const std::string dated = std::string(c.prefix) + "/" + Now();
        const std::vector<std::string> keys = Keys();
        // Skips "Current", which sorts before both prefixes.
        EXPECT_EQ(std::vector<std::string>(keys.begin() + 1, keys.end()),
                  (std::vector<std::string>{dated, dated + ".1", dated + ".2"}))
            << c.prefix;
        // Oldest first, none over another.
        std::vector<std::int64_t> revisions;
        // A missing row is passed over, so a lost backup shows as a shorter list.
        for (const std::string& key : {dated, dated + ".1", dated + ".2"})
            if (auto row = Row(key)) revisions.push_back(SaveWrapperPacked(*row).MetaData().Revision);
        EXPECT_EQ(revisions, c.kept) << c.prefix;
        clock.Advance(std::chrono::seconds(1));
        c.backUp(60);
        EXPECT_EQ(Row(std::string(c.prefix) + "/" + Now()).has_value(), true)
            << c.prefix << ": a new second, a new key";
    }
}

TEST_F(SaveStore, StartUpKeepsTheFiftyNewestBackupsAndCurrent)
{
    // Current gets the lowest ticks of all: it must stay because of its key, not its age.
    PutRow("Current", PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0)), 0);
    for (int i = 0; i < 60; ++i)
        PutRow("Replaced/" + std::to_string(1000 + i), {1, 2, 3}, 100 + i);
    Store();
    // The backups have ticks 100 to 159. The fifty newest are 110 to 159, keys 1010 to 1059; the
    // ten below go, and the log names the newest of those, 1009. With Current that leaves 51.
    const std::vector<std::string> keys = Keys();
    EXPECT_EQ(keys.size(), 51u);
    EXPECT_EQ(keys.front(), "Current");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Replaced/1009"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Replaced/1010"), 1);
    EXPECT_TRUE(log->Contains("Deleting 10 old save records, starting with Replaced/1009"));

    // During a run backups pile up past the limit; only the next start trims them.
    store->MarkAsNewGame();
    for (int i = 0; i < 3; ++i) {
        clock.Advance(std::chrono::seconds(1));
        store->BackupCurrentSave();
    }
    EXPECT_EQ(Keys().size(), 54u);
    Store();
    EXPECT_EQ(Keys().size(), 51u);
}

TEST_F(SaveStore, APruningFailureIsLoggedAndTheStoreStaysUsable)
{
    PutRow("Current", PackedSave("game-1", DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0)), 0);
    for (int i = 0; i < 55; ++i)
        PutRow("Loaded/" + std::to_string(i), {1}, 10 + i);
    {
        // 55 backups are five over the limit, so pruning has to delete. The trigger is part of the
        // schema and also binds the store's own connection. By default SQLite does not fire delete
        // triggers for rows removed by REPLACE.
        SQLite::Database db((folder / "quorblen.qsave").string(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE DELETE ON SaveRecords BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    Store();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Could not prune old save records"));
    Run(store->PrepareLoad());
    ASSERT_NE(store->SaveData(), nullptr);
    Run(store->Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking));
    // PackedSave gives revision 3 by default, and the one save raises it to 4.
    EXPECT_EQ(SaveWrapperPacked(*Row("Current")).MetaData().Revision, 4);
}

TEST_F(SaveStore, SaveCompletedIsRaisedForCurrentOnly)
{
    int completed = 0;
    auto sub = Store().SaveCompleted().Subscribe([&](IPersistenceSystem&, const SaveWrapper&) { ++completed; });
    // Nothing pumps the scheduler here, so the event has to be raised before the call returns.
    store->MarkAsNewGame();
    EXPECT_EQ(completed, 1);
    store->BackupCurrentSave();
    EXPECT_EQ(completed, 1);
}

} // namespace
} // namespace QMX::Persistence
