// The real program on damaged files of its own: a settings file that lost its ids, and asset folders with a file cut
// short or a value of the wrong kind. Nothing is lost, the error names the file and the key, and a game that cannot
// start says so with its exit code, with a window or without.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"

using apptest::ProgramOptions;
using apptest::RunProgram;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A run of the game on the folder until the line shows, then stopped as the desktop stops it.
apptest::ProgramRun RunUntilLine(const std::filesystem::path& data, const std::string& line)
{
    return RunProgram(kProgram, {.args = {"--headless", "--data-dir", data.string()},
                                 .keepInputOpen = true,
                                 .deadline = std::chrono::seconds(90),
                                 .signalWhen = line});
}

std::string StoredText(const std::filesystem::path& settings, const std::string& key)
{
    const nlohmann::json doc = nlohmann::json::parse(ReadFile(settings), nullptr, false);
    if (doc.is_discarded() || !doc.contains("values") || !doc["values"].contains(key)) return {};
    return doc["values"][key].value("value", std::string());
}

/// The game's assets copied into a folder of the test's, one file damaged.
struct DamagedAssets
{
    TempDir folder;
    std::filesystem::path Root() const { return folder.Path() / "assets"; }

    explicit DamagedAssets(const std::function<void(const std::filesystem::path&)>& damage)
    {
        std::filesystem::copy(std::filesystem::path(QMX_SOURCE_DIR) / "assets", Root(),
                              std::filesystem::copy_options::recursive);
        damage(Root());
    }
};

void CutInHalf(const std::filesystem::path& file)
{
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

TEST(DamagedFilesProgram, ADamagedSettingsFileIsKeptAsideAndThePlayerKeepsTheirAccount)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    const std::filesystem::path settings = data.Path() / "settings.json";
    const auto first = RunUntilLine(data.Path(), "Saving to local storage: Current");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string device = StoredText(settings, "device_id");
    const std::string games = StoredText(settings, "games_player_id");
    ASSERT_FALSE(device.empty()) << ReadFile(settings);
    ASSERT_FALSE(games.empty()) << ReadFile(settings);

    // Cut short, as a full disk or a machine that lost power leaves it.
    CutInHalf(settings);
    const std::string damaged = ReadFile(settings);
    const auto second = RunUntilLine(data.Path(), "Executing save load:");
    ASSERT_FALSE(second.timedOut) << "the terms the player accepted are not asked for again\n" << second.output;
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(ReadFile(data.Path() / "settings.json.corrupt"), damaged) << "the damaged file is kept aside";
    EXPECT_EQ(StoredText(settings, "device_id"), device) << "the same device logs in";
    EXPECT_EQ(StoredText(settings, "games_player_id"), games) << "and the same game-services player";
    EXPECT_NE(second.output.find("had lost device_id"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Changing save owner id"), std::string::npos) << "the save stays the old account's\n"
                                                                               << second.output;
    EXPECT_EQ(second.output.find(device), std::string::npos) << "the id that logs the player in is never logged";
}

TEST(DamagedFilesProgram, DamagedAssetsStopTheStartNamingTheFileAndKeyAndTheExitCodeSaysSo)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
        std::vector<std::string> named; // what the output names
    } const cases[] = {
        {"a world file cut short",
         [](const auto& root) { CutInHalf(root / "WorldData/_world.json"); },
         {"WorldData/_world.json: World file: JSON: ", "parse error at line"}},
        {"a chain's tier that is no number",
         [](const auto& root) {
             Replace(root / "Definitions/ProductionChains/CakeProductionChain.json", "\"chainTier\": 0",
                     "\"chainTier\": \"zero\"");
         },
         {"The game cannot start: Definitions/ProductionChains/CakeProductionChain.json: field 'chainTier' must be a "
          "whole number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamagedAssets assets(c.damage);
        auto run = [&](std::vector<std::string> args, std::optional<std::string> stopAt = std::nullopt) {
            TempDir data;
            apptest::AcceptTerms(data.Path());
            args.insert(args.end(), {"--data-dir", data.Path().string(), "--assets", assets.Root().string()});
            return RunProgram(
                kProgram,
                {.args = args, .keepInputOpen = true, .deadline = std::chrono::seconds(90), .signalWhen = stopAt});
        };
        // Frames that outlast any start: the run ends at the crash screen, as nobody can press its button.
        const auto frames = run({"--headless", "--frames", "1000000"});
        ASSERT_FALSE(frames.timedOut) << frames.output;
        EXPECT_EQ(frames.exitCode, 1) << frames.output;
        for (const std::string& text : c.named)
            EXPECT_NE(frames.output.find(text), std::string::npos) << text << "\n" << frames.output;
        EXPECT_NE(frames.output.find("The game ended on its crash screen"), std::string::npos) << frames.output;

        const auto openEnded = run({"--headless"});
        ASSERT_FALSE(openEnded.timedOut) << "a run without --frames ends too\n" << openEnded.output;
        EXPECT_EQ(openEnded.exitCode, 1) << openEnded.output;

        // In the window the crash screen stays until the player leaves it; the run still failed.
        const auto windowed = run({}, c.named.front());
        ASSERT_FALSE(windowed.timedOut) << windowed.output;
        EXPECT_NE(windowed.output.find("Drawing with the"), std::string::npos) << windowed.output;
        EXPECT_EQ(windowed.exitCode, 1) << windowed.output;
    }
}
