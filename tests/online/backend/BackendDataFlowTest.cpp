/*
 * Follows configuration values from the service's title and player data, through the client's
 * calls, into the server configuration. The test gives one key different values in several places,
 * fetches them in a single payload and turns it into a signal. The configuration learns the values
 * only when that signal is fired on the bus, so it is initialized in SetUp, well before. The
 * checks then show which source wins.
 */
#include <fstream>

#include "OnlineFixture.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Online::test {

/// From the service's title and player data, through the client, into the server configuration.
class BackendDataFlowTest : public OnlineFixture
{
protected:
    ServerConfigSystem config{bus};
    std::unique_ptr<PlayfabClient> client;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        config.Initialize();
        client = std::make_unique<PlayfabClient>(bus, config, *connection, clock, 1);
        client->Initialize();
    }

    // Runs one API call to its end and returns the typed result. With no retries allowed, a
    // refusal comes out at once as PlayfabQmxException.
    template <class Request, class Result, class Op> Result Call(Request request, Op op)
    {
        auto task = PlayfabCall<Request, Result>::Run(std::move(request), 0, 500, client->CustomTags(), op);
        return Await(task);
    }

    platform::GetPlayerCombinedInfoRequestParams Everything()
    {
        platform::GetPlayerCombinedInfoRequestParams p;
        p.GetTitleData = p.GetUserData = p.GetUserReadOnlyData = p.GetUserAccountInfo = true;
        return p;
    }
};

TEST_F(BackendDataFlowTest, PlayerDataOverridesTitleDataEndToEnd)
{
    auto& api = client->Context().ClientAPI;
    // The opposite of the player's value set below, so the final reading shows which of the two
    // won.
    service->SetTitleData("CFG_NoNotifications", "false");
    platform::LoginWithCustomIDRequest login{"flow", true, Everything(), std::nullopt};
    auto result = Call<platform::LoginWithCustomIDRequest, platform::LoginResult>(
        login,
        [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
    // Written on the service's side, as the client may not write this key. It needs the player's
    // id and so has to follow the login.
    service->SetReadOnlyData(result.PlayFabId, "CFG_NoNotifications", "true");
    service->SetReadOnlyData(result.PlayFabId, "Shared", "read-only");

    // Shared now exists in both of the player's stores with different values, while Mine exists
    // only in the writable one.
    platform::UpdateUserDataRequest write{{{"Shared", "own"}, {"Mine", "x"}}, {}, std::nullopt};
    Call<platform::UpdateUserDataRequest, platform::UpdateUserDataResult>(
        write, [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.UpdateUserData(r, ok, fail, d, h); });

    // The client cannot switch itself.
    platform::UpdateUserDataRequest sneaky{{{"CFG_NoNotifications", "false"}}, {}, std::nullopt};
    try {
        Call<platform::UpdateUserDataRequest, platform::UpdateUserDataResult>(
            sneaky,
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.UpdateUserData(r, ok, fail, d, h); });
        FAIL() << "a reserved key was written";
    } catch (const PlayfabQmxException& e) {
        EXPECT_EQ(e.Code(), platform::PlayFabErrorCode::NotAuthorized);
    }

    platform::GetPlayerCombinedInfoRequest info{Everything(), std::nullopt, std::nullopt};
    auto combined = Call<platform::GetPlayerCombinedInfoRequest, platform::GetPlayerCombinedInfoResult>(
        info,
        [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.GetPlayerCombinedInfo(r, ok, fail, d, h); });
    // Stops the test here when the payload is missing, because the next line dereferences it.
    ASSERT_TRUE(combined.InfoResultPayload);
    auto signal = PlayfabDataUpdatedSignal::FromPayload(*combined.InfoResultPayload);
    // On a clash the read-only value replaces the player's own; keys without a clash, such as
    // Mine, pass through unchanged.
    EXPECT_EQ(signal.PlayerData.at("Shared"), "read-only");
    EXPECT_EQ(signal.PlayerData.at("Mine"), "x");
    bus.Fire(signal);

    EXPECT_EQ(config.GetValue("CFG_NoNotifications"), "true");
    EXPECT_EQ(config.GetValue("CFG_AnalyticsLevel"), "Telemetry");
    auto titleFile = nlohmann::json::parse(std::ifstream(backend::DefaultTitleDataPath()));
    // The expected key is read from the title file at run time, so the test keeps no copy of it.
    // The next check makes sure that the value did not end up in the log.
    EXPECT_EQ(config.GetServerSaveSigningKey(), titleFile.at("AJZ_ZvuvVnumCdvhxidNie").get<std::string>());
    EXPECT_FALSE(log->Contains(titleFile.at("AJZ_ZvuvVnumCdvhxidNie").get<std::string>()));
}

} // namespace QMX::Online::test
