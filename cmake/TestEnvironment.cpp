// Linked into every test program: SDL's dummy drivers unless the caller chose others, so tests need no
// display or sound card, whether ctest or a developer starts them; the game's file cache goes to a temporary
// folder, never the user's. A failed test repeats its failures after its last line of output: a program test
// logs thousands of lines, and a log cut to its head and tail would otherwise lose where it failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class FailuresAtTheEnd : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override { failures_.clear(); }
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed()) return;
        std::string where = result.file_name() ? result.file_name() : "?";
        where = std::filesystem::path(where).filename().string() + ":" + std::to_string(result.line_number());
        std::string what = result.message();
        constexpr std::size_t kLongest = 800;
        if (what.size() > kLongest) what = what.substr(0, kLongest) + "…";
        for (std::size_t at = what.find('\n'); at != std::string::npos; at = what.find('\n', at + 1))
            what.insert(at + 1, "    ");
        failures_.push_back(where + ": " + what);
    }
    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (failures_.empty()) return;
        std::printf("[ failures ] %s.%s failed %zu time(s):\n", test.test_suite_name(), test.name(), failures_.size());
        for (const std::string& failure : failures_)
            std::printf("  %s\n", failure.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<std::string> failures_;
};

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_BATCHING", "1", 0);
    setenv("XDG_CACHE_HOME", (std::filesystem::temp_directory_path() / "qmx-tests-cache").c_str(), 1);
    testing::UnitTest::GetInstance()->listeners().Append(new FailuresAtTheEnd);
    return true;
}();

} // namespace
