/*
 * Feeds argument lists to the command line parser and compares the options or error text that come
 * back. Three of the tests go through Parse, while the data folder rule is called directly with
 * the two values it depends on. Rejections are table driven, so a new bad input needs just one
 * more row.
 */
#include "app/quorblen/CommandLine.hpp"

#include <gtest/gtest.h>

#include <vector>

using QMX::App::ParseCommandLine;

namespace {

// Lets a test write its arguments as a braced list. The list has no program name in front: the
// first element is already parsed, as the "level1" row shows. The views point at string literals,
// which outlive the call.
QMX::App::ParsedCommandLine Parse(std::vector<std::string_view> args)
{
    return ParseCommandLine(args);
}

} // namespace

TEST(CommandLine, GoodFlags)
{
    // Covers both ways to give a value: as the next argument (--frames 120) and after an equals
    // sign (--data-dir=/tmp/d). "a b" is one argument, so its space must survive.
    const auto p =
        Parse({"--headless", "--frames", "120", "--data-dir=/tmp/d", "--assets", "a b", "--console", "--debug-panel"});
    ASSERT_TRUE(p.Ok()) << p.Error;
    EXPECT_TRUE(p.Options.DebugPanel);
    EXPECT_TRUE(p.Options.Headless);
    EXPECT_EQ(p.Options.Frames, 120);
    EXPECT_EQ(p.Options.DataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(p.Options.AssetsDir, std::filesystem::path("a b"));
    EXPECT_TRUE(p.Options.Console);
    EXPECT_FALSE(p.Options.Help);

    const auto none = Parse({});
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(none.Options.Headless);
    EXPECT_FALSE(none.Options.Frames);
    EXPECT_FALSE(none.Options.DebugPanel);
    EXPECT_EQ(Parse({"--frames=0"}).Options.Frames, 0);
}

TEST(CommandLine, BadFlagsSayWhatIsWrong)
{
    struct Case
    {
        std::vector<std::string_view> args;
        // A fragment to find in the error, not the full text. The twenty-digit frame count is too
        // big for 64 bits and has to be refused with its digits quoted, not wrapped or clamped.
        const char* message;
    } const cases[] = {
        {{"--bogus"}, "Unknown option '--bogus'."},
        {{"-x"}, "Unknown option '-x'."},
        {{"level1"}, "Unexpected argument 'level1'."},
        {{"--frames"}, "Option '--frames' needs a number of frames."},
        {{"--frames", "ten"}, "not 'ten'"},
        {{"--frames", "-1"}, "not '-1'"},
        {{"--frames", "1.5"}, "not '1.5'"},
        {{"--frames", "99999999999999999999"}, "not '99999999999999999999'"},
        {{"--frames="}, "not ''"},
        {{"--headless=yes"}, "Option '--headless' takes no value."},
        {{"--data-dir"}, "Option '--data-dir' needs a folder."},
        {{"--assets="}, "Option '--assets' needs a folder."},
    };
    for (const auto& c : cases) {
        const auto p = Parse(c.args);
        EXPECT_FALSE(p.Ok()) << c.message;
        EXPECT_NE(p.Error.find(c.message), std::string::npos) << p.Error;
        EXPECT_NE(p.Error.find("--help"), std::string::npos) << p.Error;
    }
}

TEST(CommandLine, DefaultDataDir)
{
    struct Case
    {
        // Null stands for an unset variable. A null, empty or relative value falls back to home:
        // "relative/data" with "/home/p" gives "/home/p/.local/share/quorblen".
        const char* xdg;
        const char* home;
        // Holds nullopt when home is null or empty too, as no folder can be built then.
        std::optional<std::filesystem::path> expected;
    } const cases[] = {
        {"/x/data", "/home/p", "/x/data/quorblen"},
        {nullptr, "/home/p", "/home/p/.local/share/quorblen"},
        {"", "/home/p", "/home/p/.local/share/quorblen"},
        {"relative/data", "/home/p", "/home/p/.local/share/quorblen"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QMX::App::DefaultDataDir(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
}

TEST(CommandLine, BackendAddressAndScreenshot)
{
    const auto p = Parse({"--backend", "http://127.0.0.1:8080", "--screenshot", "out.png"});
    ASSERT_TRUE(p.Ok()) << p.Error;
    EXPECT_EQ(p.Options.BackendUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(p.Options.Screenshot, std::filesystem::path("out.png"));

    struct Case
    {
        const char* url;
        // True for plain http with a host, an optional port and at most a closing slash. Port 443
        // passes, while 0 and 70000 fall outside 1 to 65535.
        bool good;
    } const cases[] = {
        {"http://localhost", true},        {"http://backend.local:443/", true},
        {"https://127.0.0.1:8080", false}, {"http://", false},
        {"http://host:0", false},          {"http://host:70000", false},
        {"http://host:80/api", false},     {"http://a b:80", false},
        {"127.0.0.1:8080", false},         {"http://host:8x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QMX::App::IsBackendUrl(c.url), c.good) << c.url;
        // The same row goes through the parser, so the option and IsBackendUrl cannot drift apart
        // on these addresses.
        EXPECT_EQ(Parse({"--backend", c.url}).Ok(), c.good) << c.url;
    }
}
