/*
 * Runs the typed settings API against the in-memory store and the file store, then puts the file
 * store through damage a settings file can suffer. The file tests share one pattern: a fixture
 * gives them a temporary folder and a captured log, one store writes, and a second store opened on
 * the same path shows what reached the disk. Damage is made directly on the files between those
 * two steps. The later tests also follow "settings.json.kept", the copy that holds only the keys
 * named in the constructor's list and gives them back when the main file has lost them.
 */
#include "engine/settings/SettingsStore.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"

using namespace engine;

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    // Runs before each test body, once the members exist: the path is derived from dir, which
    // refers to the folder made for this test.
    void SetUp() override { file = FileSettingsStore::DefaultFile(dir); }
    static std::string Read(const std::filesystem::path& p) { return qmxtest::TestFolder::Read(p); }
    qmxtest::TestFolder folder{"qmx-settings"};
    // The stream is a temporary, so it is flushed and closed when the statement ends and a store
    // opened next sees the whole text. Opening it this way also cuts any older content, and binary
    // mode writes the bytes unchanged.
    void WriteFile(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

    // A reference into folder, so folder has to be declared above it: members are initialised in
    // declaration order.
    const std::filesystem::path& dir = folder.Path();
    std::filesystem::path file;
    ScopedMemorySink log;
};

// Holds the rules both stores must share, so it is a template run on each. It leaves
// LastReviewTime, MusicVolume and StoredDeviceId set and PrivacyPoliceAcceptance deleted; the
// callers check exactly that state afterwards, so a change here has to be carried over to them.
template <class Store> void ExerciseTypedValues(Store& s)
{
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetString("missing", "def"), "def");
    EXPECT_FALSE(s.HasKey("missing"));

    s.SetInt("PrivacyPoliceAcceptance", 2);
    s.SetInt64("LastReviewTime", 1'700'000'000'123);
    s.SetFloat("MusicVolume", 0.35f);
    s.SetString("StoredDeviceId", "abc-1700000000");
    EXPECT_EQ(s.GetInt("PrivacyPoliceAcceptance"), 2);
    EXPECT_EQ(s.GetInt64("LastReviewTime"), 1'700'000'000'123);
    EXPECT_EQ(s.GetFloat("MusicVolume"), 0.35f);
    EXPECT_EQ(s.GetString("StoredDeviceId"), "abc-1700000000");

    // Wrong type reads as the default; int and int64 read each other when the value fits.
    EXPECT_EQ(s.GetInt("MusicVolume", -1), -1);
    // Text is not parsed as a number, nor is a number turned into text below: a key read as an
    // unrelated type behaves as if it were absent.
    EXPECT_EQ(s.GetFloat("StoredDeviceId", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("PrivacyPoliceAcceptance", "x"), "x");
    EXPECT_EQ(s.GetInt64("PrivacyPoliceAcceptance"), 2);
    // 1,700,000,000,123 is beyond the 2,147,483,647 a 32-bit int can hold, so the default comes
    // back instead of a truncated number. The 2 read through GetInt64 just above fits and is
    // returned.
    EXPECT_EQ(s.GetInt("LastReviewTime", -1), -1);

    s.SetString("PrivacyPoliceAcceptance", "now text"); // a write replaces the type too
    EXPECT_EQ(s.GetString("PrivacyPoliceAcceptance"), "now text");
    s.DeleteKey("PrivacyPoliceAcceptance");
    EXPECT_FALSE(s.HasKey("PrivacyPoliceAcceptance"));
    // Deleting a key that does not exist has to pass without an exception.
    s.DeleteKey("never there");
}

TEST(MemorySettingsStore, TypedValues)
{
    MemorySettingsStore s;
    ExerciseTypedValues(s);
    s.DeleteAll();
    // MusicVolume was left behind by ExerciseTypedValues, so its absence is the work of DeleteAll.
    EXPECT_FALSE(s.HasKey("MusicVolume"));
}

TEST_F(SettingsFileTest, EveryWriteIsOnDiskForTheNextStore)
{
    {
        // The inner scope destroys this store before the next one opens the file, so nothing can
        // be carried over in memory.
        FileSettingsStore s(file);
        ExerciseTypedValues(s);
        s.SetString("Unicode ключ", "значение \"quoted\"");
        s.SetFloat("Tiny", 1e-30f);
    }
    // Writes go through a temporary file that takes the place of the real one; none may be left
    // once they have succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
    FileSettingsStore again(file);
    EXPECT_FALSE(again.HasKey("PrivacyPoliceAcceptance"));
    EXPECT_EQ(again.GetInt64("LastReviewTime"), 1'700'000'000'123);
    EXPECT_EQ(again.GetFloat("MusicVolume"), 0.35f); // floats round-trip exactly
    EXPECT_EQ(again.GetFloat("Tiny"), 1e-30f);
    EXPECT_EQ(again.GetString("StoredDeviceId"), "abc-1700000000");
    EXPECT_EQ(again.GetString("Unicode ключ"), "значение \"quoted\"");

    again.DeleteAll();
    // The store that deleted everything is still alive here, so the deletion must already be on
    // disk and cannot wait for a destructor.
    FileSettingsStore third(file);
    EXPECT_FALSE(third.HasKey("MusicVolume"));
    // Covers the first open as well, when no file existed: a missing settings file is a normal
    // start and leaves no log record.
    EXPECT_EQ(log->Count(), 0u);
}

TEST_F(SettingsFileTest, CorruptFileIsKeptAsideReportedAndReplaced)
{
    // The texts fail at different depths: JSON cut off inside an object, bytes that are no JSON, a
    // valid document that is an array, and an object whose "values" is a number. Valid JSON is
    // therefore not enough; the shape counts too.
    const char* broken[] = {"{\"version\":1,\"values\":{\"A\":", "", "\x01\x02garbage", "[1,2,3]", "{\"values\":5}"};
    int round = 0;
    for (const char* text : broken) {
        // All rounds share one folder, so the names already taken force a new suffix: round 0
        // expects ".corrupt", round 1 ".corrupt.1" and round 4 ".corrupt.4".
        const std::string aside =
            round == 0 ? "settings.json.corrupt" : "settings.json.corrupt." + std::to_string(round);
        ++round;
        WriteFile(text);
        // Has to be read before the store is opened, because the constructor moves the broken file
        // away.
        const std::string before = Read(file);
        // Without this, the error logged in the round before would satisfy the check for this one.
        log->Clear();
        FileSettingsStore s(file);
        EXPECT_FALSE(s.HasKey("A")) << text;
        EXPECT_TRUE(log->Contains(LogLevel::Error, "is corrupt")) << text;
        EXPECT_EQ(Read(dir / aside), before) << text; // every broken file is kept, none overwritten
        s.SetInt("A", 1);
        // Opens a second store while the first still lives, which shows that SetInt itself
        // replaced the broken file with a readable one.
        EXPECT_EQ(FileSettingsStore(file).GetInt("A"), 1) << text;
    }
    EXPECT_EQ(Read(dir / "settings.json.corrupt"), "{\"version\":1,\"values\":{\"A\":");
}

TEST_F(SettingsFileTest, UnreadableEntriesAreSkippedAndTheRestKept)
{
    // Each bad entry breaks one rule. 99999999999 is too large for a 32-bit int,
    // 18446744073709551615 is 2^64 - 1 and above the int64 maximum of 2^63 - 1, and the others
    // have a mismatched value, no value, an unknown type or no type object at all. The two int64
    // limits sit among them to show that the range check does not refuse the last valid number.
    WriteFile(R"({"version":1,"values":{
        "Good":{"type":"int","value":4},
        "WrongType":{"type":"int","value":"four"},
        "TooBig":{"type":"int","value":99999999999},
        "TooBigUnsigned":{"type":"int","value":18446744073709551615},
        "TooBig64":{"type":"int64","value":18446744073709551615},
        "Largest64":{"type":"int64","value":9223372036854775807},
        "Smallest64":{"type":"int64","value":-9223372036854775808},
        "NoValue":{"type":"float"},
        "Unknown":{"type":"colour","value":1},
        "Plain":3,
        "Text":{"type":"string","value":"ok"}}})");
    FileSettingsStore s(file);
    EXPECT_EQ(s.GetInt("Good"), 4);
    EXPECT_EQ(s.GetString("Text"), "ok");
    EXPECT_EQ(s.GetInt64("Largest64"), 9223372036854775807);
    // Written through numeric_limits because C++ has no negative literals: 9223372036854775808
    // would be read first, and it does not fit int64_t.
    EXPECT_EQ(s.GetInt64("Smallest64"), std::numeric_limits<int64_t>::min());
    // Out of range is refused, never wrapped round (2^64 - 1 to -1).
    for (const char* key : {"WrongType", "TooBig", "TooBigUnsigned", "TooBig64", "NoValue", "Unknown", "Plain"}) {
        EXPECT_FALSE(s.HasKey(key)) << key;
        EXPECT_TRUE(log->Contains(LogLevel::Warning, std::string("entry ") + key)) << key;
    }
    // Bad entries do not make the file corrupt. It is set aside only when the document as a whole
    // cannot be used.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.corrupt"));
}

TEST_F(SettingsFileTest, KeptKeysComeBackFromTheirCopyWhateverTheSettingsFileLost)
{
    const std::vector<std::string> kept{"device_id", "games_player_id"};
    struct Case
    {
        const char* name;
        // Called with the path of the settings file after the store that wrote it is gone, and
        // leaves the kept copy alone.
        std::function<void(const std::filesystem::path&)> damage;
        bool keptAside; // the damaged file is kept as ".corrupt"
    } const cases[] = {
        {"cut short", [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }, true},
        {"emptied", [](const auto& f) { std::filesystem::resize_file(f, 0); }, true},
        {"not an object", [](const auto& f) { std::ofstream(f) << "[1, 2]"; }, true},
        {"its entries unreadable",
         [](const auto& f) {
             // This is a well-formed document, so it passes the whole-file check and loses both
             // keys entry by entry: one has a number where its type says string, the other has an
             // unknown type. That is why nothing is set aside in this case.
             std::ofstream(f) << R"({"version":1,"values":{"device_id":{"type":"string","value":5},)"
                              << R"("games_player_id":{"type":"colour","value":"g"}}})";
         },
         false},
        {"deleted", [](const auto& f) { std::filesystem::remove(f); }, false},
    };
    for (const Case& c : cases) {
        // A folder for each case, so that a ".corrupt" file or a kept copy from one case cannot
        // decide the result of the next.
        qmxtest::TestFolder here{"qmx-settings-kept"};
        const std::filesystem::path settings = FileSettingsStore::DefaultFile(here.Path());
        {
            FileSettingsStore s(settings, kept);
            s.SetString("device_id", "d-secret-1");
            s.SetString("games_player_id", "g-secret-2");
            s.SetFloat("music volume", 0.3f);
        }
        c.damage(settings);
        log->Clear();
        {
            FileSettingsStore s(settings, kept);
            EXPECT_EQ(s.GetString("device_id"), "d-secret-1") << c.name;
            EXPECT_EQ(s.GetString("games_player_id"), "g-secret-2") << c.name;
            EXPECT_TRUE(log->Contains(LogLevel::Warning, "had lost device_id")) << c.name;
            EXPECT_FALSE(log->Contains("d-secret-1")) << c.name << ": the id logs the player in, it stays out";
            // A deleted file leaves nothing to set aside, so recovery from the copy and the
            // presence of a ".corrupt" file are checked separately.
            EXPECT_EQ(std::filesystem::exists(here.Path() / "settings.json.corrupt"), c.keptAside) << c.name;
        }
        // Written back: the settings file alone holds them again.
        std::filesystem::remove(here.Path() / "settings.json.kept");
        // Opened without the list of kept keys and with the copy removed, so the settings file is
        // the only source left for the value.
        EXPECT_EQ(FileSettingsStore(settings).GetString("device_id"), "d-secret-1") << c.name;
    }
}

TEST_F(SettingsFileTest, TheCopyOfTheKeptKeysFollowsTheSettingsFile)
{
    const std::vector<std::string> kept{"device_id"};
    // A settings file from before there was a copy gets one as it is opened.
    WriteFile(R"({"version":1,"values":{"device_id":{"type":"string","value":"old-1"},"a":{"type":"int","value":1}}})");
    {
        FileSettingsStore opened(file, kept);
    }
    const std::string copy = Read(dir / "settings.json.kept");
    EXPECT_NE(copy.find("old-1"), std::string::npos) << copy;
    // The search includes the quotes, since a bare letter a would also match inside other words
    // such as "values".
    EXPECT_EQ(copy.find("\"a\""), std::string::npos) << "only the kept keys: " << copy;
    {
        FileSettingsStore s(file, kept);
        s.SetInt("a", 2); // not a kept key: the copy is not written again
        EXPECT_EQ(Read(dir / "settings.json.kept"), copy);
        s.SetString("device_id", "new-2");
    }
    // Three bytes cannot hold the entry, so the value read next can only come from the copy. A
    // copy that had missed the last write would give "old-1".
    std::filesystem::resize_file(file, 3);
    EXPECT_EQ(FileSettingsStore(file, kept).GetString("device_id"), "new-2") << "the newest id";

    // A key taken out is out of the copy too, and does not come back.
    FileSettingsStore(file, kept).DeleteKey("device_id");
    // Cutting the file again makes the copy the only possible source. Had DeleteKey changed just
    // the settings file, "new-2" would come back here.
    std::filesystem::resize_file(file, 3);
    EXPECT_FALSE(FileSettingsStore(file, kept).HasKey("device_id"));

    // A damaged copy is reported and written again from the settings.
    FileSettingsStore(file, kept).SetString("device_id", "third-3");
    std::ofstream(dir / "settings.json.kept") << "{cut";
    log->Clear();
    {
        // Opening is enough to repair the copy; no key is set in this scope.
        FileSettingsStore opened(file, kept);
    }
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "is unusable"));
    EXPECT_NE(Read(dir / "settings.json.kept").find("third-3"), std::string::npos);
}

TEST_F(SettingsFileTest, ASettingsFileThatIsNoRegularFileIsKeptAsideWithoutBlocking)
{
    // Opening a FIFO for reading waits for a writer: start-up would hang for good.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // The store is opened on another thread so that a blocked open can be noticed after five
    // seconds instead of hanging the test run.
    auto opened = std::async(std::launch::async, [&] { return std::make_unique<FileSettingsStore>(file); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer opening the FIFO lets a waiting reader's open return. Without it the failure
        // path would hang too, because the destructor of a future from std::async waits for its
        // thread. O_NONBLOCK makes this open fail at once when there is no reader, hence the check
        // on writer.
        const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK); // let the blocked reader go
        if (writer >= 0) ::close(writer);
        FAIL() << "opening the store blocked on the FIFO";
    }
    auto store = opened.get();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "not a regular file"));
    // The file set aside is still a FIFO, so it was moved as it is and not read and copied.
    EXPECT_EQ(std::filesystem::status(dir / "settings.json.corrupt").type(), std::filesystem::file_type::fifo);
    store->SetInt("Kept", 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(FileSettingsStore(file).GetInt("Kept"), 3);
}

TEST_F(SettingsFileTest, ReplaceIsAtomicLeftoverTempFileDoesNotMatter)
{
    {
        FileSettingsStore s(file);
        s.SetInt("A", 1);
    }
    // A crash between writing the temp file and renaming it leaves the old file whole.
    std::ofstream(dir / "settings.json.tmp") << "{half written";
    FileSettingsStore s(file);
    EXPECT_EQ(s.GetInt("A"), 1);
    s.SetInt("B", 2);
    // The next write reuses the temporary name and renames it away, so leftovers neither block
    // writing nor pile up.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
    EXPECT_EQ(FileSettingsStore(file).GetInt("B"), 2);
}

TEST_F(SettingsFileTest, WriteFailureIsLoggedAndValueKeptInMemory)
{
    FileSettingsStore s(file);
    s.SetInt("A", 1);
    // A folder in place of the temp file makes the write fail, for root as well.
    std::filesystem::create_directory(dir / "settings.json.tmp");
    s.SetInt("A", 2);
    EXPECT_EQ(s.GetInt("A"), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Could not write settings file"));
    // Memory and disk differ at this point: s answers 2, while a store opened from the file still
    // reads 1.
    EXPECT_EQ(FileSettingsStore(file).GetInt("A"), 1); // the old file is intact
    std::filesystem::remove(dir / "settings.json.tmp");
    // Save writes the values held in memory without another Set call, so a change whose write
    // failed is not lost once the obstacle is gone.
    s.Save();
    EXPECT_EQ(FileSettingsStore(file).GetInt("A"), 2);
}

TEST_F(SettingsFileTest, MissingFolderIsCreatedOnFirstWrite)
{
    FileSettingsStore s(dir / "nested" / "deeper" / "settings.json");
    // Opening a store whose folder does not exist must work and simply find no keys.
    EXPECT_FALSE(s.HasKey("A"));
    s.SetInt("A", 5);
    EXPECT_EQ(FileSettingsStore(dir / "nested" / "deeper" / "settings.json").GetInt("A"), 5);
}

} // namespace
