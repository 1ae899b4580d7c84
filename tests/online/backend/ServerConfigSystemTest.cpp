/*
 * Feeds title and player data into the config system over the bus and reads it back through its
 * synchronous, asynchronous and signing-key accessors. Every read depends on the first data
 * signal: before it, synchronous reads throw and asynchronous ones wait. Each later signal
 * replaces all values. The log is checked along the way, since it shows the processed data but
 * must leave out the signing key half.
 */
#include "online/backend/ServerConfigSystem.hpp"

#include "OnlineFixture.hpp"
#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::Online::test {

class ServerConfigSystemTest : public OnlineFixture
{
protected:
    ServerConfigSystem config{bus};

    void SetUp() override
    {
        OnlineFixture::SetUp();
        config.Initialize();
    }
};

TEST_F(ServerConfigSystemTest, PlayerDataOverridesTitleDataAndOnlyPrefixedKeysAreTaken)
{
    // The first map is title data, the second player data. CFG_K is "1" in the one and "0" in the
    // other, and the player's value wins.
    bus.Fire(PlayfabDataUpdatedSignal{{{"CFG_K", "1"}, {"O", "a"}, {"cfg_L", "x"}}, {{"CFG_K", "0"}}});
    EXPECT_EQ(config.GetValue("CFG_K"), "0");
    EXPECT_EQ(config.GetValue("CFG_Missing"), std::nullopt);
    // A key without the prefix is a caller's error and throws, while a prefixed key with no value
    // gives nullopt. The prefix is case-sensitive, so "cfg_L" is refused even though the data
    // contains it.
    EXPECT_THROW(config.GetValue("O"), std::invalid_argument);
    EXPECT_THROW(config.GetValue("cfg_L"), std::invalid_argument);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug,
                              "Server config processed: Title data: CFG_K=1, O=a, cfg_L=x | Player data: CFG_K=0"));

    // The next data replaces the map whole.
    bus.Fire(PlayfabDataUpdatedSignal{{{"CFG_Other", "y"}}, {}});
    EXPECT_EQ(config.GetValue("CFG_K"), std::nullopt);
    EXPECT_EQ(config.GetValue("CFG_Other"), "y");
}

TEST_F(ServerConfigSystemTest, BeforeTheFirstDataEveryReadIsUnavailable)
{
    EXPECT_THROW(config.GetValue("CFG_K"), TemporarilyUnavailableException);
    // Availability is checked before the key, so a bad key gives the same exception as a good one
    // until data arrives.
    EXPECT_THROW(config.GetValue("NoPrefix"), TemporarilyUnavailableException);
    EXPECT_THROW(config.GetServerSaveSigningKey(), TemporarilyUnavailableException);
}

TEST_F(ServerConfigSystemTest, AsyncReadersWaitForTheFirstData)
{
    auto value = config.GetValueAsync("CFG_AnalyticsLevel");
    // The bad key does not throw here. The error is kept in the task and comes out of Result().
    auto bad = config.GetValueAsync("Unprefixed");
    // Five frames without data show that the reader keeps waiting instead of giving up with an
    // empty value.
    for (int i = 0; i < 5; ++i) {
        frames.Advance(0.016);
        scheduler.Pump();
    }
    EXPECT_FALSE(value.IsCompleted());
    bus.Fire(PlayfabDataUpdatedSignal{{{"CFG_AnalyticsLevel", "Trace"}}, {}});
    frames.Advance(0.016);
    scheduler.Pump();
    ASSERT_TRUE(value.IsCompleted());
    EXPECT_EQ(value.Result(), "Trace");
    ASSERT_TRUE(bad.IsCompleted());
    EXPECT_THROW(bad.Result(), std::invalid_argument);
}

TEST_F(ServerConfigSystemTest, TruthyValues)
{
    bus.Fire(PlayfabDataUpdatedSignal{
        {{"CFG_A", "TRUE"}, {"CFG_B", "Yes"}, {"CFG_C", "1"}, {"CFG_D", "on"}, {"CFG_E", "false"}}, {}});
    // "TRUE" and "Yes" show that case is ignored. "on" is not among the accepted words, and a
    // missing key reads as false instead of failing.
    struct Case
    {
        const char* key;
        bool expected;
    } const cases[] = {{"CFG_A", true},  {"CFG_B", true},  {"CFG_C", true},
                       {"CFG_D", false}, {"CFG_E", false}, {"CFG_Missing", false}};
    for (auto const& c : cases) {
        auto task = config.IsValueTrueAsync(c.key);
        // Data is already there, so the task completes without a pump of the scheduler.
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result(), c.expected) << c.key;
    }
}

TEST_F(ServerConfigSystemTest, SigningKeyHalfHasItsOwnAccessorAndNeverReachesTheLog)
{
    // Has no CFG_ prefix, so GetValue refuses it like other unprefixed keys and its value can only
    // be had through its own accessor.
    const char* key = "AJZ_ZvuvVnumCdvhxidNie";
    // The player's half wins over the title's. The last case has no key and must give nullopt, not
    // the half left from the case before.
    struct Case
    {
        std::map<std::string, std::string> title, player;
        std::optional<std::string> expected;
    } const cases[] = {
        {{{key, "title-half"}}, {}, "title-half"},
        {{{key, "title-half"}}, {{key, "player-half"}}, "player-half"},
        {{{"CFG_X", "1"}}, {}, std::nullopt},
    };
    for (auto const& c : cases) {
        log->Clear();
        bus.Fire(PlayfabDataUpdatedSignal{c.title, c.player});
        EXPECT_EQ(config.GetServerSaveSigningKey(), c.expected);
        EXPECT_THROW(config.GetValue(key), std::invalid_argument);
        // Both test values contain "half", so one search covers title and player data.
        EXPECT_FALSE(log->Contains("half"));
        EXPECT_FALSE(log->Contains(key));
    }
    PlayfabDataUpdatedSignal signal{{{key, "title-half"}, {"CFG_X", "1"}}, {}};
    EXPECT_EQ(signal.ToString().find("title-half"), std::string::npos);
    // Only the key's entry is withheld from the text; the other values stay readable.
    EXPECT_NE(signal.ToString().find("CFG_X=1"), std::string::npos);
}

TEST_F(ServerConfigSystemTest, ValuesThatLookLikePlaceholdersAreLoggedAsText)
{
    // The value has the form of a log placeholder. It must appear as it is and not be replaced by
    // the player data, which is empty here.
    bus.Fire(PlayfabDataUpdatedSignal{{{"CFG_T", "{PlayerData}"}}, {}});
    EXPECT_TRUE(log->Contains("Title data: CFG_T={PlayerData} | Player data: "));
}

} // namespace QMX::Online::test
