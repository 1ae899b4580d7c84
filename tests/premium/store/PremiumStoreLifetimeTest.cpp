// The premium store over the real backend: a diamond grant or spend whose reply came in while the store was there,
// and whose store then went (a start that went on to a new game) before its settling pause ended, resumes nothing
// of the gone store and its scene; nor does a session check that answers after the store went.

#include "premium/store/PlayfabPremiumStore.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "online/backend/OnlineFixture.hpp"
#include "online/backend/PlayfabCall.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/app_store/LocalAppStore.hpp"
#include "premium/catalog/CatalogProcessor.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "premium/inventory/PremiumBackend.hpp"
#include "premium/offers/PremiumStoreRefresher.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "support/TestFolder.hpp"
#include "support/fakes/FakePersistence.hpp"

namespace QMX::Premium {
namespace {

struct Inventory final : IPremiumInventorySystem
{
    std::optional<int32_t> Balance = 0;
    std::vector<PlayfabPremiumInventoryEntitlement> Owned;
    engine::Task<> RefreshInventory() override { co_return; }
    void UpdateDiamondBalance(int32_t newBalance) override { Balance = newBalance; }
    engine::Task<PlayfabPremiumInventoryEntitlement> ConsumeItem(std::string, bool) override
    {
        throw std::logic_error("not consumed here");
    }
    engine::Task<> ApplyPackage(std::string, std::string) override { co_return; }
    const std::vector<PlayfabPremiumInventoryEntitlement>& OwnedPackages() const override { return Owned; }
    std::optional<int32_t> Diamonds() const override { return Balance; }
};

/// The cloud-save session lives for the process; its check can answer after the store went.
struct Session final : Online::ISessionHandler
{
    std::string Key;
    std::optional<engine::CompletionSource<bool>> LateCheck;
    engine::Task<bool> CheckSession() override
    {
        if (LateCheck) co_return co_await LateCheck->Task();
        co_return true;
    }
    engine::Task<Online::OpenSessionResult> OpenNewSession(const Persistence::SaveWrapperPacked*) override
    {
        co_return Online::OpenSessionResult{};
    }
    engine::Task<> EnsureSessionAcquired() override { co_return; }
    engine::Task<> SendSave(const Persistence::SaveWrapperPacked&, bool, Persistence::SaveSyncBlockingMode) override
    {
        co_return;
    }
    engine::Task<> Update(const Persistence::SaveWrapperPacked&) override { co_return; }
    engine::Task<> DeleteSave() override { co_return; }
    const std::string& SigningKey() const override { return Key; }
    void SetSigningKey(std::string key) override { Key = std::move(key); }
};

struct NoOffers final : ISpecialOfferProcessor
{
    std::vector<const SpecialOfferDefinition*>
    SortByPriorityAndDate(const std::vector<SpecialOfferDefinition>&) override
    {
        return {};
    }
    std::optional<ProcessedSpecialOffer> Process(const SpecialOfferDefinition&) override { return std::nullopt; }
};

class PremiumStoreLifetimeTest : public Online::test::OnlineFixture
{
protected:
    Online::ServerConfigSystem config{bus};
    std::unique_ptr<Online::PlayfabClient> client;
    std::unique_ptr<PremiumBackend> backend;
    Economy::VoidGameStatsSystem stats;
    PremiumCatalogDefinition catalog{"test-catalog"};
    PurchaseHistory history{bus};
    Inventory inventory;
    qmxtest::FakePersistence saves;
    NoOffers offers;
    Session session;
    Core::DeviceInfo device;
    Core::LoadingScreenSystem loading{frames, device};
    PremiumStoreRefresher refresher{bus, frames, nullptr};
    engine::Localization texts;
    Economy::CurrencyDefinitions currencies;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        config.Initialize();
        client = std::make_unique<Online::PlayfabClient>(bus, config, *connection, clock, 1);
        client->Initialize();
        backend = std::make_unique<PremiumBackend>(*client);
        auto& api = client->Context().ClientAPI;
        auto login = Online::PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            {"premium-store-lifetime", true, {}, std::nullopt}, 0, 500, client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        Await(login);
    }

    std::unique_ptr<PlayfabPremiumStore> MakeStore(platform::LocalAppStore* appStore = nullptr)
    {
        return std::make_unique<PlayfabPremiumStore>(PlayfabPremiumStore::Services{
            stats, *backend, nullptr, catalog, history, inventory, saves, offers, session, bus, loading, refresher,
            appStore, nullptr,
            PremiumModelContext{texts, currencies, [] { return std::chrono::system_clock::now(); }, "🎁", {}}});
    }

    /// Grants (then spends) diamonds and notes what the asker saw when it went on.
    static engine::Task<> Transfer(PlayfabPremiumStore& store, bool spend, std::optional<bool>& answer)
    {
        engine::Task<bool> done = spend ? store.SpendDiamonds(5, Core::DiamondSpendReason::SaleSlotUnlock)
                                        : store.GrantDiamonds(50, Core::DiamondGrantReason::StashContent, "reward-1");
        answer = co_await done;
    }
};

TEST_F(PremiumStoreLifetimeTest, ATransferResumesTheAskerOnlyWhileTheStoreIsThere)
{
    for (const bool spend : {false, true}) {
        for (const bool storeGoes : {false, true}) {
            SCOPED_TRACE(std::string(spend ? "a spend" : "a grant") +
                         (storeGoes ? ", the store goes after the reply" : ", the store stays"));
            auto store = MakeStore();
            std::optional<bool> answer;
            const int repliedBefore = replies.load();
            const int32_t balanceBefore = inventory.Balance.value_or(-1);
            engine::Task<> asking = Transfer(*store, spend, answer);
            RunUntil([&] { return answer.has_value() || replies.load() > repliedBefore; });
            for (int i = 0; i < 3; ++i) // what the reply posted runs; the settling pause is still ahead
                scheduler.Pump();
            ASSERT_NE(inventory.Balance.value_or(-1), balanceBefore) << "the backend answered the transfer";
            ASSERT_FALSE(answer.has_value()) << "the asker waits for the settling pause";
            if (storeGoes) store.reset();
            for (int i = 0; i < 10; ++i) {
                clock.Advance(std::chrono::milliseconds(50));
                frames.Advance(0.05);
                scheduler.Pump();
            }
            EXPECT_EQ(answer, storeGoes ? std::nullopt : std::optional<bool>(true));
            EXPECT_EQ(asking.IsCompleted(), !storeGoes);
            if (storeGoes) asking.Forget(); // parked for good with the store it belonged to
        }
    }
}

TEST_F(PremiumStoreLifetimeTest, ASessionCheckAnsweredAfterTheStoreWentResumesNobody)
{
    for (const bool storeGoes : {false, true}) {
        SCOPED_TRACE(storeGoes ? "the store goes before the answer" : "the store stays");
        auto store = MakeStore();
        session.LateCheck.emplace();
        std::optional<std::string> seen;
        engine::Task<> asking = [](PlayfabPremiumStore& store, std::optional<std::string>& seen) -> engine::Task<> {
            try {
                engine::Task<PurchaseResult> bought = store.StartPurchase("no-such-package");
                co_await bought;
                seen = "bought";
            } catch (const std::out_of_range&) {
                seen = "no such package";
            }
        }(*store, seen);
        if (storeGoes) store.reset();
        session.LateCheck->SetResult(true);
        scheduler.Pump();
        EXPECT_EQ(seen, storeGoes ? std::nullopt : std::optional<std::string>("no such package"));
        EXPECT_EQ(asking.IsCompleted(), !storeGoes);
        if (storeGoes) asking.Forget();
    }
    session.LateCheck.reset();
}

// The diamond-transfer lock goes with the store and ends the transfers waiting for it: those resume nobody of the
// gone scene (a reward's grant would call back into it).
TEST_F(PremiumStoreLifetimeTest, ATransferWaitingForTheLockWhenTheStoreGoesResumesNobody)
{
    auto store = MakeStore();
    std::optional<bool> first, second;
    engine::Task<> holding = Transfer(*store, false, first); // holds the lock while its call travels
    engine::Task<> waiting = Transfer(*store, false, second);
    scheduler.Pump();
    ASSERT_FALSE(second.has_value());
    store.reset(); // the scene goes with its store and its backend client
    backend.reset();
    RunUntil([&] { return sent() == replies.load(); });
    for (int i = 0; i < 10; ++i) {
        clock.Advance(std::chrono::milliseconds(50));
        scheduler.Pump();
    }
    EXPECT_EQ(first, std::nullopt);
    EXPECT_EQ(second, std::nullopt);
    holding.Forget(); // both parked for good with the store they belonged to
    waiting.Forget();
}

// A purchase paid in an earlier run comes back from the app store at the store's start and is confirmed after a
// short pause; a store that went during the pause sends nothing for it (the app store delivers it again).
TEST_F(PremiumStoreLifetimeTest, AnEarlierRunsPurchaseIsConfirmedOnlyByAStoreThatIsThere)
{
    for (const bool storeGoes : {false, true}) {
        SCOPED_TRACE(storeGoes ? "the store goes during the pause" : "the store stays");
        qmxtest::TestFolder folder("premium-store-lifetime");
        const std::filesystem::path pending = folder.Path() / "pending.json";
        std::ofstream(pending)
            << R"([{"ProductId":"qmx_diamonds_80","StoreSpecificId":"local.qmx_diamonds_80",)"
               R"("PriceText":"0.99 EUR","Price":0.99,"Currency":"EUR","TransactionId":"LT.1.1.1"}])";
        platform::LocalAppStore appStore({}, "local-secret", pending);
        auto store = MakeStore(&appStore);
        engine::Task<> init = store->Init();
        scheduler.Pump();
        const int sentBefore = sent();
        if (storeGoes) store.reset();
        for (int i = 0; i < 20; ++i) {
            clock.Advance(std::chrono::milliseconds(50));
            frames.Advance(0.05);
            scheduler.Pump();
        }
        EXPECT_EQ(sent() > sentBefore, !storeGoes) << "the confirmation goes only from a store that is there";
        RunUntil([&] { return sent() == replies.load(); });
        init.Forget();
    }
}

} // namespace
} // namespace QMX::Premium
