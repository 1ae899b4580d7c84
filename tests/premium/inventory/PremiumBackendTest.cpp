// The premium shop's backend calls over the real backend: a reply that comes back after the shop that asked has
// gone (its scene torn down while the call travelled) resumes nothing of it.

#include "premium/inventory/PremiumBackend.hpp"

#include "online/backend/OnlineFixture.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Premium {
namespace {

class PremiumBackendTest : public Online::test::OnlineFixture
{
protected:
    Online::ServerConfigSystem config{bus};
    std::unique_ptr<Online::PlayfabClient> client;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        config.Initialize();
        client = std::make_unique<Online::PlayfabClient>(bus, config, *connection, clock, 1);
        client->Initialize();
        auto& api = client->Context().ClientAPI;
        auto login = Online::PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            {"premium-backend", true, {}, std::nullopt}, 0, 500, client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        Await(login);
    }

    /// Asks for the inventory and notes whether the asker went on after the reply.
    static engine::Task<> AskForTheInventory(PremiumBackend& backend, bool& resumed)
    {
        engine::Task<wire::GetUserInventoryResult> call = backend.GetInventory();
        co_await call;
        resumed = true;
    }
};

TEST_F(PremiumBackendTest, AReplyResumesTheAskerOnlyWhileTheShopIsThere)
{
    for (const bool shopGoes : {false, true}) {
        SCOPED_TRACE(shopGoes ? "the shop goes before the reply" : "the shop stays");
        auto backend = std::make_unique<PremiumBackend>(*client);
        bool resumed = false;
        const int repliedBefore = replies.load();
        engine::Task<> asking = AskForTheInventory(*backend, resumed);
        if (shopGoes) backend.reset();
        RunUntil([&] { return resumed || replies.load() > repliedBefore; });
        for (int i = 0; i < 5; ++i) { // whatever the reply posted on has run
            frames.Advance(0.05);
            scheduler.Pump();
        }
        EXPECT_EQ(resumed, !shopGoes);
        EXPECT_EQ(asking.IsCompleted(), !shopGoes);
        if (shopGoes) asking.Forget(); // parked for good with the shop it belonged to
    }
}

} // namespace
} // namespace QMX::Premium
