/*
 * Tests the client's cache of account properties against an embedded service: how a login signal
 * fills it, how failed reads are retried and how writes change it. SetUp logs in a new account,
 * because the property calls need a session, but leaves loginComplete alone, so each test decides
 * when the first read happens. Until a read or a write has succeeded, looking up a property
 * throws; afterwards a missing key gives nullopt.
 */
#include "online/backend/AccountProperties.hpp"

#include "OnlineFixture.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Online::test {

using nlohmann::json;

class AccountPropertiesTest : public OnlineFixture
{
protected:
    ServerConfigSystem config{bus};
    std::unique_ptr<PlayfabClient> client;
    engine::Event<> loginComplete;
    // Declared last so that it is destroyed first, before the event and the client it was built
    // on.
    std::unique_ptr<AccountPropertyServiceClient> properties;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        client = std::make_unique<PlayfabClient>(bus, config, *connection, clock, 1);
        client->Initialize();
        properties = std::make_unique<AccountPropertyServiceClient>(*client, bus, loginComplete);
        properties->Initialize();
        platform::LoginWithCustomIDRequest login;
        login.CustomId = "props";
        login.CreateAccount = true;
        auto& api = client->Context().ClientAPI;
        // Allows no retries, so a failed login ends SetUp with its exception at once instead of a
        // series of waits.
        auto task = PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            login, 0, 500, client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        Await(task);
    }

    /// Makes the service's read answer a failed reply until `Restore`.
    void FailReads()
    {
        // Takes the place of the real handler under the same name. The failure sits in the reply's
        // Code field, not in the HTTP status, so it tests the property client's own retry and not
        // that of PlayfabCall.
        service->Functions().Register("GetAccountProperties", [](backend::FunctionContext&, const json&) {
            return json{{"Code", -1}, {"PlayfabCode", 1110}, {"Details", "store down"}};
        });
    }
    void Restore() { backend::RegisterAccountPropertyFunctions(service->Functions()); }
};

TEST_F(AccountPropertiesTest, LoginRefreshesTheCache)
{
    EXPECT_THROW(properties->GetProperty("A"), TemporarilyUnavailableException);
    // Writes through the client directly, past the property client, so the value can only reach
    // the cache through the read that loginComplete sets off.
    auto write = client->ExecuteFunction<SetAccountPropertiesRep>("SetAccountProperties",
                                                                  SetAccountPropertiesReq{{}, {{"A", "1", 0, 0}}});
    Await(write);
    loginComplete.Invoke();
    RunUntil([&] { return properties->IsInitialized(); });
    EXPECT_EQ(properties->GetProperty("A"), "1");
    EXPECT_EQ(properties->GetProperty("Missing"), std::nullopt);
}

TEST_F(AccountPropertiesTest, AFailedReadIsRetriedEveryTenSeconds)
{
    FailReads();
    const int64_t start = clock.NowMs();
    auto refresh = properties->RefreshProperties();
    auto failures = [&] { return Count(engine::LogLevel::Error, "Function error: GetAccountPropertiesRep returned"); };
    // The second failure marks the end of one full wait. The upper bound of 10500 leaves room for
    // the clock's 50 ms steps but not for a longer delay.
    RunUntil([&] { return failures() == 2; });
    EXPECT_GE(clock.NowMs() - start, 10000);
    EXPECT_LT(clock.NowMs() - start, 10500);
    EXPECT_FALSE(properties->IsInitialized());
    EXPECT_THROW(properties->GetProperty("A"), TemporarilyUnavailableException);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Function error: GetAccountPropertiesRep returned"));
    Restore();
    RunUntil([&] { return properties->IsInitialized(); });
    // The repaired service is noticed only at the next attempt, a second wait of 10 s after the
    // first. That makes three requests: two failed and one answered.
    EXPECT_GE(clock.NowMs() - start, 20000);
    EXPECT_EQ(service->Faults().Requests("Function/GetAccountProperties"), 3);
}

TEST_F(AccountPropertiesTest, RetriesEndWithTheirClient)
{
    FailReads();
    loginComplete.Invoke();
    RunUntil([&] { return Count(engine::LogLevel::Error, "Function error: GetAccountPropertiesRep returned") == 1; });
    properties.reset(); // while its retry waits out the 10 s
    Restore();
    const int64_t start = clock.NowMs();
    // Thirty seconds would hold three more attempts if the retry had outlived its client. The
    // count of 1 shows that it did not.
    RunUntil([&] { return clock.NowMs() - start >= 30000; });
    EXPECT_EQ(service->Faults().Requests("Function/GetAccountProperties"), 1);
}

TEST_F(AccountPropertiesTest, AWriteFillsTheCacheAndARefusedWriteLeavesIt)
{
    auto first = properties->SetProperty("Name", "Ann", AccountPropertyRestriction::WriteOnceFlag,
                                         AccountPropertyVisibility::ClientVisible);
    Await(first);
    // A successful write is enough to make the cache usable; no refresh was asked for in this
    // test.
    EXPECT_TRUE(properties->IsInitialized());
    EXPECT_EQ(properties->GetProperty("Name"), "Ann");

    auto refused = properties->SetProperty("Name", "Bob", AccountPropertyRestriction::Modifiable,
                                           AccountPropertyVisibility::ClientVisible);
    // Waits without Await, which would rethrow the refusal here, outside the try block.
    RunUntil([&] { return refused.IsCompleted(); });
    try {
        refused.Result();
        FAIL() << "expected a refusal";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Playfab error: InvalidArgument");
    }
    // The cache changes only when the service accepts a write, so the refused value never shows.
    EXPECT_EQ(properties->GetProperty("Name"), "Ann");
}

TEST_F(AccountPropertiesTest, TheIntegrityFlagIsWrittenOnceAndHidden)
{
    auto flag = properties->SetProperty(AccountFlags::SaveIntegrityFailed, "1",
                                        AccountPropertyRestriction::WriteOnceFlag, AccountPropertyVisibility::Hidden);
    Await(flag);
    EXPECT_EQ(properties->GetProperty("SIF"), std::nullopt) << "hidden from the client";
    // Looks into the service's store, since the client cannot see a hidden property. The flag is
    // stored under the short key SIF, with the numbers 1 for Hidden and 2 for WriteOnceFlag.
    auto stored = service->Data().Properties(client->Context().Auth->PlayFabId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Key, "SIF");
    EXPECT_EQ(stored[0].Value, "1");
    EXPECT_EQ(stored[0].Visibility, 1);
    EXPECT_EQ(stored[0].Restriction, 2);
    auto again = properties->SetProperty("SIF", "1", AccountPropertyRestriction::WriteOnceFlag,
                                         AccountPropertyVisibility::Hidden);
    Await(again); // a second failed check sets the same value: no error
}

} // namespace QMX::Online::test
