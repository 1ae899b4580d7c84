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

/// One player: logs in, then cycles a reward grant, a purchase for diamonds and a spend, each with its own
/// request id; last, reads the balance back.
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
    for (int i = 1; i < calls; ++i) {
        std::string id = "r" + std::to_string(i);
        switch (i % 3) {
        case 1:
            if (post("/Client/AddUserVirtualCurrency",
                     {{"VirtualCurrency", "DI"},
                      {"Amount", 60},
                      {"Reason", "StandardOrderBox"},
                      {"ClientRequestId", id}},
                     ticket))
                out.expectedBalance += 60;
            break;
        case 2:
            if (post("/Client/PurchaseItem",
                     {{"ItemId", "1767225600.currencies.coins.s"},
                      {"Price", 40},
                      {"VirtualCurrency", "DI"},
                      {"StoreId", "FullStore"},
                      {"ClientRequestId", id}},
                     ticket))
                out.expectedBalance -= 40;
            break;
        default:
            if (post("/Client/SubtractUserVirtualCurrency",
                     {{"VirtualCurrency", "DI"}, {"Amount", 5}, {"Reason", "BoostPurchase"}, {"ClientRequestId", id}},
                     ticket))
                out.expectedBalance -= 5;
            break;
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

// 50 players x 200 calls: about 67 grants (4,000 diamonds, within the order boxes' daily cap), 66 purchases
// and 66 spends each.
BENCHMARK(BM_EconomyLoad)->Args({50, 200})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
