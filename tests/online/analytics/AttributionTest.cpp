/*
 * Checks how the game learns where an install came from and whom it tells. One part starts the
 * attribution partner, depending on a server config value, and turns the partner's answer into an
 * analytics event. The other part follows the install referrer: it is parsed, tagged on the
 * client, kept in the settings, reported, and written to the player's backend data. Tests drive
 * that part by firing data signals on the bus, and build a second attributer over the same
 * settings to act as the next run. PushLog takes the place of the analytics queue, so events are
 * read straight from memory.
 */
#include "online/analytics/Attribution.hpp"

#include <thread>

#include "../backend/OnlineFixture.hpp"
#include "../notifications/MemorySettings.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Online::test {

/// Keeps every push.
class PushLog final : public IAnalyticsQueue
{
public:
    // Each push method ends in Keep, which records the name and the properties. Conversion value,
    // currency and transaction id are dropped, so a test cannot check them through this class.
    void PushConversionEvent(const std::string& n, double, GameEventProperties p) override { Keep(n, p); }
    void PushConversionEvent(const std::string& n, double, std::optional<std::string>, std::optional<std::string>,
                             GameEventProperties p) override
    {
        Keep(n, p);
    }
    void PushActionableEvent(const std::string& n, GameEventProperties p) override { Keep(n, p); }
    void PushTelemetryEvent(const std::string& n, GameEventProperties p) override { Keep(n, p); }
    void PushTraceEvent(const std::string& n, GameEventProperties p) override { Keep(n, p); }
    void PushEvent(std::shared_ptr<const GameEvent> e) override { Keep(e->Name, e->ExtraProperties); }

    // Returns a copy made under the lock, so a test can go through the events while another thread
    // is still pushing.
    std::vector<std::pair<std::string, GameEventProperties>> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    void Keep(const std::string& n, const GameEventProperties& p)
    {
        std::lock_guard lock(mutex_);
        events_.emplace_back(n, p);
    }
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, GameEventProperties>> events_;
};

class AttributionTest : public OnlineFixture
{
protected:
    ServerConfigSystem config{bus};
    platform::LocalAttributionPartner partner;
    platform::LocalInstallReferrer referrer;
    PushLog analytics;
    MemorySettings settings;
    std::unique_ptr<PlayfabClient> client;
    std::string playerId;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        sent = [this] {
            return service->Faults().Requests("Client/LoginWithCustomID") +
                   service->Faults().Requests("Client/UpdateUserData");
        };
        config.Initialize();
        client = std::make_unique<PlayfabClient>(bus, config, *connection, clock, 3);
        client->Initialize();
        platform::LoginWithCustomIDRequest login;
        login.CustomId = "attributed";
        login.CreateAccount = true;
        auto& api = client->Context().ClientAPI;
        auto task = PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            login, 0, 500, client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        playerId = Await(task).PlayFabId;
    }
    // Attributers are locals of the test bodies and are gone by now, so none of them still refers
    // to the client when it is destroyed.
    void TearDown() override
    {
        client.reset();
        OnlineFixture::TearDown();
    }

    // Returns an attributer with its switch set but not yet initialized. Initialize starts the
    // restore or the query, so the tests call it themselves once settings and referrer are
    // arranged.
    std::unique_ptr<GooglePlayInstallAttributer> Attributer(bool enabled)
    {
        auto a = std::make_unique<GooglePlayInstallAttributer>(bus, *client, settings, referrer, analytics,
                                                               MainThreadDispatcher(scheduler));
        a->SetIsEnabled(enabled);
        return a;
    }
};

// Three systems meet three states of the server config: no data, the value true, and the value
// TRUE. Only the exact lower-case true disables the partner; TRUE does not match, so the partner
// starts. Missing data also keeps it from starting, but with an error in the log.
TEST_F(AttributionTest, ThePartnerStartsUnlessTheServerSaysExactlyTrue)
{
    AdjustSystem before(config, partner, analytics);
    before.Init("player");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Failed to check Adjust server config."));
    EXPECT_FALSE(partner.IsStarted()) << "no server data yet: not started for the run";

    config.OnPlayfabDataUpdated({{{"CFG_A0", "true"}}, {}});
    // A fresh system for each state, because the one before has already made its decision in Init.
    AdjustSystem disabled(config, partner, analytics);
    disabled.Init("player");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information, "Adjust is disabled by server config."));
    EXPECT_FALSE(partner.IsStarted());

    config.OnPlayfabDataUpdated({{{"CFG_A0", "TRUE"}}, {}});
    AdjustSystem adjust(config, partner, analytics);
    adjust.Init("player");
    ASSERT_TRUE(partner.IsStarted());
    EXPECT_EQ(partner.StartedWith()->AppToken, "qb3x9k2m7w4d");
    EXPECT_EQ(partner.StartedWith()->Environment, "production");
    EXPECT_TRUE(partner.StartedWith()->NeedsCost);

    // The events are read right after this call with no wait, so the partner's answer has to
    // become an analytics event before the call returns.
    partner.SetAttribution({"Organic", "abc123", "Organic", "", "", "", "", std::nullopt, ""});
    auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "adjust_attribution");
    std::string keys;
    for (auto const& p : events[0].second)
        keys += p.Key + ",";
    EXPECT_EQ(keys, "tracker,tracker_token,network,campaign,adgroup,creative,cost_type,cost_amt,cost_cur,");
    // Index 7, counted from 0, is cost_amt in the key list above, the field that was set to
    // nullopt. The property stays in the list with a null value, so the event keeps all its keys.
    EXPECT_TRUE(events[0].second[7].Value.is_null()) << "an absent cost is sent absent";
}

TEST(AttributionInfo, FromTheReferrerText)
{
    // Each case pairs a raw referrer with the JSON expected from it. Parts without exactly one
    // equals sign are skipped, such as utm_source alone or utm_medium=a=b, and so are "(not set)",
    // in plain or %20 spelling, and a key with nothing after its equals sign. Other values are
    // kept as they came, so x%20y stays encoded.
    struct Case
    {
        const char* referrer;
        const char* json;
    } const cases[] = {
        {"utm_source=google-play&utm_medium=organic", R"({"utm_source":"google-play","utm_medium":"organic"})"},
        {"utm_campaign=(not set)&utm_term=(not%20set)&ai=A7", R"({"ai":"A7"})"},
        {"utm_source&utm_medium=a=b&utm_content=c", R"({"utm_content":"c"})"},
        {"utm_source=&ai=x%20y", R"({"ai":"x%20y"})"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(AttributionInfo::FromReferrer({c.referrer, std::nullopt, std::nullopt}).ToJson().dump(), c.json)
            << c.referrer;
    // 5'000'000'000 - 1'000'000'000 = 4'000'000'000, which is above the signed 32-bit limit of
    // 2'147'483'647, so narrower arithmetic would give a wrong result here.
    auto timed = AttributionInfo::FromReferrer({"ai=1", 1'000'000'000, 5'000'000'000});
    EXPECT_EQ(timed.SecondsToInstall, 4'000'000'000) << "unix seconds are 64-bit";
    EXPECT_TRUE(AttributionInfo{}.IsEmpty());
    // The comparison goes through JSON, so it covers the fields that ToJson writes.
    EXPECT_EQ(AttributionInfo::FromJson(timed.ToJson().dump()).ToJson(), timed.ToJson());
}

// Stored data is put in place first, because a switched-on attributer would restore it. Switched
// off, it must not touch the data, ask the referrer or set the AI tag.
TEST_F(AttributionTest, SwitchedOffItOnlySaysSo)
{
    settings.SetString("AttributionData", R"({"ai":"A7"})");
    auto attributer = Attributer(false);
    attributer->Initialize();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Attribution disabled."));
    EXPECT_EQ(referrer.Queries(), 0);
    EXPECT_FALSE(attributer->CurrentAttribution());
    EXPECT_FALSE(client->CustomTags().Get("AI"));
}

TEST_F(AttributionTest, AFreshReferrerIsTaggedKeptReportedAndWrittenToTheBackendOnce)
{
    // The two times give 160 - 100 = 60, the install_seconds in the stored JSON below.
    referrer.Script(platform::InstallReferrerDetails{"utm_source=google-play&ai=A7", 100, 160});
    auto attributer = Attributer(true);
    attributer->Initialize();
    // The event is reported after the tag and the setting are written: wait for all three.
    RunUntil([&] {
        return attributer->CurrentAttribution().has_value() && settings.HasKey("AttributionData") &&
               !analytics.Events().empty();
    });
    EXPECT_EQ(client->CustomTags().Get("AI"), "A7");
    EXPECT_EQ(settings.GetString("AttributionData", ""),
              R"({"install_seconds":60,"ai":"A7","utm_source":"google-play"})");
    auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "attribution");
    // As many properties as the stored JSON has entries.
    EXPECT_EQ(events[0].second.size(), 3u);

    // Both maps are empty, so the signal brings no backend copy of the attribution, and the
    // attributer has to write its own.
    bus.Fire(PlayfabDataUpdatedSignal{{}, {}});
    // The write finishes later than the signal. Its log line marks the end, so the player's data
    // is read only after that.
    RunUntil([&] { return log->Contains(engine::LogLevel::Debug, "Updated player attribution info on Playfab."); });
    auto data = service->Data().UserData(playerId, false);
    ASSERT_TRUE(data.contains("AttributionData"));
    bus.Fire(PlayfabDataUpdatedSignal{{}, {}});
    EXPECT_EQ(service->Faults().Requests("Client/UpdateUserData"), 1) << "only the first data of the run counts";

    // The next run restores it from the device, without a query and without a new event.
    attributer.reset();
    // Uses the same settings, which now hold AttributionData; that is what makes this a second
    // run. The first attributer is dropped beforehand, so two of them never work on the same bus
    // and settings at once.
    auto second = Attributer(true);
    second->Initialize();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Restored attribution from local data."));
    EXPECT_EQ(referrer.Queries(), 1);
    EXPECT_EQ(analytics.Events().size(), 1u);
}

// The device yields nothing usable, as after a reinstall, so the attribution has to come from the
// user data that arrives with the log-in.
TEST_F(AttributionTest, AReinstallRestoresTheBackendCopyAtLogin)
{
    // "xy" has no equals sign, so no key and value can be read from it.
    referrer.Script(platform::InstallReferrerDetails{"xy", std::nullopt, std::nullopt});
    auto attributer = Attributer(true);
    attributer->Initialize();
    // Waits until the query has ended with nothing, so that the signal below is the only possible
    // source of an attribution.
    RunUntil([&] {
        return log->Contains(engine::LogLevel::Information, "Referrer data in incorrect format. Received: xy");
    });
    EXPECT_FALSE(attributer->CurrentAttribution());
    bus.Fire(PlayfabDataUpdatedSignal{{}, {{"AttributionData", R"({"utm_medium":"organic"})"}}});
    // Checked with no wait after Fire, so the restore has to happen while the signal is being
    // delivered.
    ASSERT_TRUE(attributer->CurrentAttribution());
    EXPECT_EQ(attributer->CurrentAttribution()->UtmMedium, "organic");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Restored attribution from online system."));
    EXPECT_TRUE(analytics.Events().empty()) << "a restored attribution is not reported again";
}

} // namespace QMX::Online::test
