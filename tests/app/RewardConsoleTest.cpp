// The reward commands of the developer console, run in the real game headless.

#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRunner.hpp"

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

} // namespace

TEST(RewardConsole, GiftAppliesTheEffectAndBoxQueuesIt)
{
    apptest::TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    apptest::ProgramOptions options;
    options.args = {"--headless", "--console", "--data-dir", data.Path().string()};
    options.input = "effectlist\neffectgift\neffectlist\neffectbox\neffectlist\nquit\n";
    options.inputWhen = "Saving to local storage: Current";
    options.deadline = std::chrono::seconds(60);
    const auto run = apptest::RunProgram(kProgram, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    // A new game starts with the ad-stack buff's effect.
    const size_t none = out.find("List of effects (count: 1) in CSV format copied to clipboard.");
    const size_t gift = out.find("Applied the effect using reward system.");
    const size_t one = out.find("List of effects (count: 2) in CSV format copied to clipboard.");
    const size_t box = out.find("Granted a box containing an expirable effect.");
    ASSERT_NE(none, std::string::npos) << out;
    ASSERT_NE(gift, std::string::npos) << out;
    ASSERT_NE(one, std::string::npos) << out;
    ASSERT_NE(box, std::string::npos) << out;
    EXPECT_LT(none, gift);
    EXPECT_LT(gift, one);
    EXPECT_LT(one, box);
    // The box holds the effect until it is opened: the last list still counts the buff and the gift alone.
    EXPECT_NE(out.find("List of effects (count: 2) in CSV format copied to clipboard.", box), std::string::npos) << out;
}
