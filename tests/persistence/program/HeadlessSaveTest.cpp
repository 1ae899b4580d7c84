/*
 * Runs the real program headless against a temporary data directory and then inspects what it left
 * behind: the SQLite save file, the embedded backend's database, the clipboard file and the
 * captured output. The program is steered by console input that is sent once a given text appears
 * in its output. Row fetches a stored blob, which the tests take apart by hand or through
 * SaveWrapperPacked. The privacy choice has to be written before the first run, and the databases
 * are read after a run has ended.
 */
#include <fstream>
#include <iterator>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ProgramRunner.hpp"
#include "core/diagnostics/BuildInfo.hpp"
#include "persistence/container/SaveBase64.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SavePacking.hpp"
#include "persistence/encoding/SaveReader.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace QMX::Persistence {
namespace {

using apptest::RunProgram;
using apptest::TempDir;
using Bytes = std::vector<std::uint8_t>;

// QUORBLEN_EXE and QMX_SOURCE_DIR come from the build as macros, so the tests are tied to one
// built program and one source tree.
const std::filesystem::path kProgram = QUORBLEN_EXE;

// Gives the packed bytes stored under a key, or nullopt when there is no such row. The file is
// opened read-only, so a missing database throws instead of being created empty.
std::optional<Bytes> Row(const std::filesystem::path& dataDir, const std::string& key)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = ?");
    q.bind(1, key);
    if (!q.executeStep()) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(q.getColumn(0).getBlob());
    // The blob pointer belongs to the statement and dies with it, so the bytes are copied before
    // returning.
    return Bytes(data, data + q.getColumn(0).getBytes());
}

std::vector<std::string> Keys(const std::filesystem::path& dataDir)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT Key FROM SaveRecords ORDER BY Key");
    std::vector<std::string> keys;
    while (q.executeStep())
        keys.push_back(q.getColumn(0).getString());
    return keys;
}

// Collects the keys in the order they were written and skips over the values. The reader is left
// just behind the map, so a second look at the same map needs a new reader.
std::vector<std::string> MapKeys(SaveReader& reader)
{
    std::vector<std::string> keys;
    const std::uint32_t n = reader.ReadMapHeader();
    for (std::uint32_t i = 0; i < n; ++i) {
        keys.emplace_back(reader.ReadStringBytes());
        reader.Skip();
    }
    return keys;
}

/// The embedded backend's half of the signing key, as the backend's title data holds it.
std::string SigningKey()
{
    std::ifstream in(std::filesystem::path(QMX_SOURCE_DIR) / "backend" / "title-data.json");
    const auto title = nlohmann::json::parse(in);
    // Uses the built-in client half, so the result matches the program's key only if the program
    // runs with that default too. The first test therefore removes QMX_SAVE_CLIENT_KEY from the
    // program's environment.
    return SaveConstants::BuildCompositeKey(title.at("AJZ_ZvuvVnumCdvhxidNie").get<std::string>(),
                                            SaveConstants::DefaultClientSigningKey);
}

/// The privacy choice already made, so a run goes straight to the login and the save.
void AcceptPrivacy(const std::filesystem::path& dataDir)
{
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the program starts.
    std::ofstream(dataDir / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
}

TEST(HeadlessSave, AFirstRunWritesACompletePackedSaveAndASecondRunLoadsIt)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    // Each run quits once the game is loaded (the quit save writes "Current").
    const apptest::ProgramOptions run{
        .args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
        .unsetEnv = {"QMX_SAVE_CLIENT_KEY"},
        .input = "quit\n",
        .inputWhen = "Game initialized. Ready to finish."};
    const auto first = RunProgram(kProgram, run);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("No save found in local storage."), std::string::npos) << first.output;

    const std::optional<Bytes> current = Row(data.Path(), "Current");
    ASSERT_TRUE(current);
    const Bytes& blob = *current;
    // Guards the fixed offsets below: the header takes 28 bytes and the metadata JSON starts right
    // after it.
    ASSERT_GT(blob.size(), 28u);
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 4), (Bytes{2, 0, 0, 0}));
    // The metadata length is little-endian in bytes 4 to 7; 0x2c 0x01 0x00 0x00 would be 300. The
    // top byte is widened before its shift, because shifting it by 24 as an int could reach the
    // sign bit.
    const std::size_t metaLength = blob[4] | blob[5] << 8 | blob[6] << 16 | std::size_t{blob[7]} << 24;
    // ordered_json keeps the keys as they stand in the text. The default json type sorts them,
    // which would make the order check below meaningless.
    const auto meta = nlohmann::ordered_json::parse(blob.begin() + 28, blob.begin() + 28 + metaLength);
    std::vector<std::string> metaKeys;
    for (const auto& [key, value] : meta.items())
        metaKeys.push_back(key);
    EXPECT_EQ(metaKeys, (std::vector<std::string>{"Version", "Revision", "GameId", "OwnerId", "AppVersionCode",
                                                  "AppVersionName", "Time", "ThisMetaDataVersion"}));
    EXPECT_EQ(meta["Version"], 34);
    EXPECT_EQ(meta["GameId"].get<std::string>().size(), 36u);

    SaveWrapperPacked packed(blob);
    // The signature is checked with a key built here from the backend's title data, independently
    // of the running program.
    EXPECT_TRUE(IsSignatureValid(packed, SigningKey(), false));
    const auto gameData = packed.GameDataPacked();
    SaveReader frame(gameData);
    EXPECT_EQ(frame.ReadExtension().Type, SaveSerializer::Lz4ExtensionType);
    const auto plain = SaveSerializer::TryDecompress(gameData);
    ASSERT_TRUE(plain);
    SaveReader wrapper(*plain);
    // This uses up the reader, so the walk into GameData below starts again with a fresh one on
    // the same bytes.
    EXPECT_EQ(MapKeys(wrapper), (std::vector<std::string>{"MetaData", "GameData", "MetaDescription"}));
    SaveReader root(*plain);
    // Steps past the map header, the key "MetaData" and its value, then the key "GameData", which
    // leaves the reader at the union.
    root.ReadMapHeader();
    root.ReadStringBytes();
    root.Skip();
    root.ReadStringBytes();
    ASSERT_EQ(root.ReadArrayHeader(), 2u); // the union: key 2, then the root record
    EXPECT_EQ(root.ReadInt64(), 2);
    const std::vector<std::string> rootKeys = MapKeys(root);
    // The count together with the first, seventh and last key notices an added, removed or shifted
    // field without listing all 25.
    ASSERT_EQ(rootKeys.size(), 25u);
    EXPECT_EQ(rootKeys.front(), "Experience");
    EXPECT_EQ(rootKeys[6], "World");
    EXPECT_EQ(rootKeys.back(), "TF");
    const std::int64_t firstRevision = packed.MetaData().Revision;

    // The same options and directory are used again, so this run finds the save that the first one
    // wrote on quitting.
    const auto second = RunProgram(kProgram, run);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Loaded save from local storage"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("Executing save load"), std::string::npos) << second.output;
    // Passing means the word is absent from the whole debug output, so a new log line containing
    // it would also fail this test.
    EXPECT_EQ(second.output.find("integrity"), std::string::npos) << second.output;
    SaveWrapperPacked again(*Row(data.Path(), "Current"));
    EXPECT_EQ(again.MetaData().GameId, packed.MetaData().GameId);
    // The same GameId with a higher revision shows that the save was continued and not started
    // afresh.
    EXPECT_GT(again.MetaData().Revision, firstRevision);
    const auto keys = Keys(data.Path());
    // rfind with position 0 tests for a prefix. After both runs there must be exactly one row
    // whose key begins with "Loaded/".
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](auto& k) { return k.rfind("Loaded/", 0) == 0; }), 1);
}

// The save and every backend request carry the running build's version from its build facts, not a stand-in.
TEST(HeadlessSave, TheSaveAndTheBackendRequestsCarryTheBuildsVersion)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    // Quit once the first events are on their way: the quit sends them.
    const auto run = RunProgram(
        kProgram, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
                   .input = "quit\n",
                   .inputWhen = "[GE][Actionable]",
                   .deadline = std::chrono::seconds(90)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // These are the facts compiled into the test binary, so the test and the program have to come
    // from the same build.
    const Core::AppVersionInfo build = Core::BuildInfo::Current().ToAppVersionInfo();
    ASSERT_GT(build.VersionCode, 0) << "the build facts carry the commit count";

    const SaveMetaData meta = SaveWrapperPacked(*Row(data.Path(), "Current")).MetaData();
    EXPECT_EQ(meta.AppVersionCode, build.VersionCodeString);
    EXPECT_EQ(meta.AppVersionName, build.VersionName);
    // Without this, a build that fell back to the development version on both sides would pass the
    // comparisons above.
    EXPECT_NE(meta.AppVersionName, Core::AppVersionInfo::Dev().VersionName);

    SQLite::Database backend((data.Path() / "quorblen-backend.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement tags(backend, "SELECT CustomTags FROM Events");
    int events = 0;
    while (tags.executeStep()) {
        ++events;
        // A missing tag gives an empty string, which fails the comparison with a readable message
        // instead of throwing.
        EXPECT_EQ(nlohmann::json::parse(tags.getColumn(0).getString()).value("VC", ""),
                  std::to_string(build.VersionCode));
    }
    // An empty table would skip the loop and let the tag check pass without having compared
    // anything.
    EXPECT_GT(events, 0) << "the run's events reached the backend\n" << run.output;
}

// A save file that is no database stopped every start. It is kept aside under a dated name, the game starts as
// on a new device, and the account's cloud save comes back.
TEST(HeadlessSave, ASaveFileThatIsNoDatabaseIsKeptAsideAndTheCloudSaveIsFetched)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    // The cloud save a player's autosaves would have uploaded by then.
    const auto first = RunProgram(kProgram, {.args = {"--headless", "--console", "--data-dir", data.Path().string()},
                                             .input = "saveonline\nquit\n",
                                             .inputWhen = "Loading complete @ ",
                                             .deadline = std::chrono::seconds(60)});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // If the upload failed there would be no cloud save to fetch, so the test stops here and not
    // at a confusing later point.
    ASSERT_EQ(first.output.find("Failed to sync save"), std::string::npos) << first.output;
    // Remembered before the file is destroyed; it is compared at the end to tell the fetched save
    // from a newly created one.
    const std::string gameId = *SaveWrapperPacked(*Row(data.Path(), "Current")).MetaData().GameId;

    const std::string damaged = "This file was a save once; now it is a few words of text.";
    // SQLite keeps pending pages in these side files. They go too, so that the text written below
    // stands alone. Removing a file that does not exist is not an error.
    for (const char* leftover : {"quorblen.qsave-wal", "quorblen.qsave-shm"})
        std::filesystem::remove(data.Path() / leftover);
    std::ofstream(data.Path() / "quorblen.qsave", std::ios::binary | std::ios::trunc) << damaged;

    const auto second = RunProgram(
        kProgram, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
                   .input = "quit\n",
                   .inputWhen = "Game initialized. Ready to finish.",
                   .deadline = std::chrono::seconds(60)});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string& out = second.output;
    EXPECT_NE(out.find("is not a save database"), std::string::npos) << out;
    // The rest of the name varies from run to run, so the file is found by its prefix. Exactly one
    // match is required, and its full path must also appear in the log.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        if (entry.path().filename().string().rfind("quorblen.qsave.damaged-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u) << out;
    EXPECT_NE(out.find("kept as " + aside[0].string()), std::string::npos) << out;
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged) << "the player's file, untouched";

    // These messages trace the recovery: nothing is found locally, the cloud save is judged newer,
    // and then it is loaded.
    EXPECT_NE(out.find("No save found in local storage."), std::string::npos) << out;
    EXPECT_NE(out.find("is more recent, overwriting local save"), std::string::npos) << out;
    EXPECT_NE(out.find("Executing save load"), std::string::npos) << out;
    EXPECT_EQ(SaveWrapperPacked(*Row(data.Path(), "Current")).MetaData().GameId, gameId) << "the cloud save is back";
}

TEST(HeadlessSave, SaveDumpPutsTheSaveOnTheHeadlessClipboard)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    // The commands go in once the game is loaded and has a save to dump. Loading a dump starts the game again,
    // which a program run here cannot follow: the console table of the app's tests runs "loaddump".
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--console", "--data-dir", data.Path().string()},
                                           .input = "savedump\nquit\n",
                                           .inputWhen = "Loading complete @ "});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Saving current save to clipboard..."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Done saving in "), std::string::npos) << run.output;
    std::ifstream clipboard(data.Path() / "clipboard.txt");
    const std::string text{std::istreambuf_iterator<char>(clipboard), {}};
    ASSERT_FALSE(text.empty()) << "nothing on the clipboard";
    // The clipboard text is Base64 of the same packed form that the database stores, so one
    // wrapper type reads both.
    SaveWrapperPacked dumped(FromBase64(text));
    EXPECT_EQ(dumped.MetaData().GameId, SaveWrapperPacked(*Row(data.Path(), "Current")).MetaData().GameId)
        << "the clipboard holds the game's save";
    // The metadata can be read without opening the game data, so unpacking is what shows that the
    // dump holds a usable model.
    EXPECT_NE(dumped.Unpack().Model(), nullptr);
}

} // namespace
} // namespace QMX::Persistence
