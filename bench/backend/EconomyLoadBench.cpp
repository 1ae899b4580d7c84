// Many players buying, being granted and spending diamonds against one service over loopback HTTP.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "LoadKit.hpp"
#include "backend/BackendService.hpp"

namespace {

using nlohmann::json;

struct ClientResult
{
    std::vector<double> latenciesMs;
    int failed = 0;
    int64_t expectedBalance = 0;
    int64_t balance = -1;
};

/// One reward grant a player earns: its reason, the earning its claim names, and the diamonds.
struct Grant
{
    std::string Reason, Claim;
    int Amount;
};

/// The grants of one day of play at its most, as the backend's claim rules allow them: every reward reason
/// once per earning, each at what it holds and within its day's cap (some 700 diamonds in 87 grants).
std::vector<Grant> ADayOfGrants()
{
    std::vector<Grant> grants;
    auto add = [&](const std::string& reason, int count, int amount, auto claimOf) {
        for (int n = 0; n < count; ++n)
            grants.push_back({reason, claimOf(n), amount});
    };
    const auto today = std::chrono::duration_cast<std::chrono::hours>(
                           std::chrono::system_clock::now().time_since_epoch()).count() / 24;
    add("TutorialOrder", 1, 30, [](int) { return std::string("first"); });
    add("DailyBox", 3, 10, [&](int) { return "FreeBox/" + std::to_string(today); });
    add("RegionLevelUpBox", 30, 5, [](int n) { return "1591/" + std::to_string(n + 1 + n / 4); }); // no tier's level
    add("RegionTierUpBox", 6, 15, [](int n) { return "1591/" + std::to_string(5 * (n + 1)); });
    add("PlayerGuidanceTask", 20, 3, [](int n) { return std::to_string(n); });
    add("StandardOrderBox", 7, 8, [](int n) { return "order-" + std::to_string(n); });
    add("GreaterOrderBox", 6, 15, [](int n) { return "greater-" + std::to_string(n); });
    add("RareBox", 10, 6, [](int n) { return "rare-" + std::to_string(n); });
    add("FortuneTeller", 3, 9, [](int n) { return "card-" + std::to_string(n); });
    add("StashContent", 1, 100, [](int) { return std::string("stash"); });
    return grants;
}

/// One player: logs in, then alternates a day's reward grants with what it buys: a purchase for diamonds while
/// the balance holds its price, else a spend of one; each with its own request id. Last, reads the balance back.
ClientResult RunClient(int port, int index, int calls)
{
    ClientResult out;
    loadkit::TimedClient client(port);
    auto post = [&](const char* path, const json& body, const std::string& ticket) {
        return client.Post(path, body, ticket);
    };
    auto finish = [&] {
        out.latenciesMs = std::move(client.LatenciesMs);
        out.failed = client.Failed;
        return out;
    };
    auto login =
        post("/Client/LoginWithCustomID", {{"CustomId", "eco-" + std::to_string(index)}, {"CreateAccount", true}}, "");
    if (!login) return finish();
    std::string ticket = (*login)["SessionTicket"];
    const std::vector<Grant> grants = ADayOfGrants();
    std::size_t granted = 0;
    constexpr int Price = 40;
    for (int i = 1; i < calls; ++i) {
        std::string id = "r" + std::to_string(i);
        if (granted < grants.size() && (i % 2 == 1 || out.expectedBalance == 0)) {
            const Grant& g = grants[granted++];
            if (post("/Client/AddUserVirtualCurrency",
                     {{"VirtualCurrency", "DI"},
                      {"Amount", g.Amount},
                      {"Reason", g.Reason},
                      {"Claim", g.Claim},
                      {"ClientRequestId", id}},
                     ticket))
                out.expectedBalance += g.Amount;
        } else if (out.expectedBalance >= Price) {
            if (post("/Client/PurchaseItem",
                     {{"ItemId", "1767225600.currencies.coins.s"},
                      {"Price", Price},
                      {"VirtualCurrency", "DI"},
                      {"StoreId", "FullStore"},
                      {"ClientRequestId", id}},
                     ticket))
                out.expectedBalance -= Price;
        } else if (out.expectedBalance > 0) {
            if (post("/Client/SubtractUserVirtualCurrency",
                     {{"VirtualCurrency", "DI"}, {"Amount", 1}, {"Reason", "BoostPurchase"}, {"ClientRequestId", id}},
                     ticket))
                out.expectedBalance -= 1;
        } else {
            post("/Client/GetUserInventory", json::object(), ticket); // nothing left to spend: the wallet is read
        }
    }
    if (auto inventory = post("/Client/GetUserInventory", json::object(), ticket))
        out.balance = (*inventory)["VirtualCurrency"].value("DI", int64_t{-1});
    return finish();
}

void BM_EconomyLoad(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    const int calls = static_cast<int>(state.range(1));
    auto dir = std::filesystem::temp_directory_path() / ("qmx-economy-bench-" + std::to_string(::getpid()));
    std::vector<double> all;
    int failed = 0;
    int wrongBalances = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        backend::BackendOptions options;
        options.DatabasePath = (dir / "economy.sqlite").string();
        options.TitleDataPath = backend::DefaultTitleDataPath();
        options.PremiumCatalogDir = backend::DefaultPremiumCatalogDir();
        auto service = backend::StartEmbeddedBackend(options);
        std::vector<ClientResult> results;
        seconds = loadkit::RunClients(clients, results, [&](int c) { return RunClient(service->Port(), c, calls); });
        for (auto const& r : results) {
            all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
            failed += r.failed;
            if (r.balance != r.expectedBalance) ++wrongBalances;
        }
        state.SetIterationTime(seconds);
    }
    loadkit::ReportLatencies(state, std::move(all), seconds);
    state.counters["failed"] = failed;
    state.counters["wrong_balances"] = wrongBalances;
    std::filesystem::remove_all(dir);
}

// 50 players x 200 calls: each its day's 87 grants (693 diamonds) and, between them, about 15 purchases and
// the spends of what is left.
BENCHMARK(BM_EconomyLoad)->Args({50, 200})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
