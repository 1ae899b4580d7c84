// The "region" console command in the real program: an unknown id is answered, and switching between two
// regions of a new game walks them through their states.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRunner.hpp"

using apptest::RunProgram;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

/// The lines that hold `text`, in order.
std::vector<std::string> LinesWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(output);
    // Keeps each line only from the match onwards, so the time in front, which differs from run to
    // run, does not get in the way of comparing whole lines.
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) out.push_back(line.substr(line.find(text)));
    return out;
}

TEST(RegionConsole, SwitchingRegionsInANewGame)
{
    TempDir data;
    {
        std::ofstream settings(data.Path() / "settings.json");
        settings << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    }
    // The commands are held back until loading is complete. The unknown id comes first and must
    // leave the later switches working.
    const auto run = RunProgram(
        kProgram, {.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"},
                   .input = "region 99999\nregion 1591\nregion 1572\nregion 1591\nquit\n",
                   .inputWhen = "Loading complete @",
                   .deadline = std::chrono::milliseconds(60000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("No region with id 99999."), std::string::npos) << run.output;
    // Compares number and order too: 1591 is activated, frozen on the switch to 1572, and
    // activated again on the way back.
    EXPECT_EQ(LinesWith(run.output, "Region: 1591 transitioned:"),
              (std::vector<std::string>{"Region: 1591 transitioned: Inactive -> Playable via Activate ()",
                                        "Region: 1591 transitioned: Playable -> Frozen via Freeze ()",
                                        "Region: 1591 transitioned: Frozen -> Playable via Activate ()"}))
        << run.output;
    // Only the last transition is checked, the one caused by leaving 1572 for 1591; what 1572 went
    // through before that is left open.
    EXPECT_EQ(LinesWith(run.output, "Region: 1572 transitioned:").back(),
              "Region: 1572 transitioned: Playable -> Frozen via Freeze ()")
        << run.output;
}

} // namespace
