// The game run headless: Bavaria's first build places its main headquarters, its cities as map objects and the
// tutorial order; a restart rebuilds it from the save, and leaving and returning from its snapshot, with the
// same cities, buildings and orders and no second headquarters.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "../../app/ProgramRunner.hpp"

namespace {

using apptest::RunProgram;
using apptest::TempDir;

// One parsed build report. `how` holds the matched wording itself, "new" or "from its snapshot",
// so the tests compare it as text.
struct Built
{
    std::string how;
    int cities = 0, buildings = 0, orders = 0;
};

// Collects the build reports in the order they were printed, so an index into the result tells
// which build of the run it was. Output without a report gives an empty vector, which is why
// callers check the size before indexing.
std::vector<Built> BuiltLines(const std::string& output)
{
    std::vector<Built> out;
    // The region number is fixed: builds of any other region, such as 1572, are not counted.
    // "Region 1591 built new: 12 cities, 1 buildings, 1 orders" would give {"new", 12, 1, 1}.
    const std::regex line(R"(Region 1591 built (new|from its snapshot): (\d+) cities, (\d+) buildings, (\d+) orders)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    return out;
}

TEST(RegionSystemsProgram, BavariaKeepsItsHeadquartersCitiesAndOrders)
{
    // Both runs use this one directory, which is how the save of the first reaches the second.
    TempDir data;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game starts.
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    const auto first = RunProgram(QUORBLEN_EXE, {.args = {"--headless", "--console", "--log-level", "debug",
                                                          "--data-dir", data.Path().string(), "--frames", "600"},
                                                 .input = "region 1591\n",
                                                 .inputWhen = "Loading complete @ ",
                                                 .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto built = BuiltLines(first.output);
    ASSERT_EQ(built.size(), 1u) << first.output;
    EXPECT_EQ(built[0].how, "new");
    EXPECT_GT(built[0].cities, 10) << "Bavaria's main, big and small cities";
    EXPECT_EQ(built[0].buildings, 1) << "the main headquarters";
    EXPECT_EQ(built[0].orders, 1) << "the first region's tutorial order";

    // No frame count here: the piped `quit` ends the run. The save brings up 1591 first, then the
    // commands leave it for 1572 and return.
    const auto second = RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
                       .input = "region 1572\nregion 1591\nquit\n",
                       .inputWhen = "Generating geometry for",
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto rebuilt = BuiltLines(second.output);
    // One report for the load from the save and one for the return; the visit to 1572 adds none.
    ASSERT_EQ(rebuilt.size(), 2u) << second.output;
    for (const Built& b : rebuilt) {
        EXPECT_EQ(b.how, "from its snapshot");
        EXPECT_EQ(b.cities, built[0].cities);
        EXPECT_EQ(b.buildings, 1) << "no second headquarters";
        // A lower bound, unlike the exact checks above: further orders may exist by now, but the
        // first must not be lost.
        EXPECT_GE(b.orders, 1);
    }
}

// The developer aid: fifty greater orders generated for the region's main city, each one logged with its needs.
TEST(RegionSystemsProgram, MultiOrderSpawnGeneratesFiftyOrdersForTheMainCity)
{
    TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    const auto run = RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
                       .input = "region 1591\nmultiorderspawn\nquit\n",
                       .inputWhen = "Loading complete @ ",
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Unknown command"), std::string::npos) << run.output;
    // The group repeats greedily, so an order with several needs is still one match: "Order: Wood
    // (3); Steel (12); " counts once. Each need must end in a semicolon and a space, and product
    // names may hold letters only.
    const std::regex order(R"(Order: ([A-Za-z]+ \(\d+\); )+)");
    const auto count =
        std::distance(std::sregex_iterator(run.output.begin(), run.output.end(), order), std::sregex_iterator());
    EXPECT_EQ(count, 50) << run.output;
    EXPECT_EQ(run.output.find("There is a duplicated product in the order."), std::string::npos) << run.output;
}

} // namespace
