// Many players against one service: logins, player data, events and cloud functions over loopback HTTP.

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "backend/BackendService.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct ClientResult
{
    std::vector<double> latenciesMs;
    int failed = 0;
    int eventsSent = 0;
};

/// One player: logs in, then makes `calls` calls cycling through the operations a session uses.
ClientResult RunClient(int port, int index, int calls)
{
    ClientResult out;
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto post = [&](const char* path, const json& body, const std::string& ticket) -> std::optional<json> {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        auto start = Clock::now();
        auto res = client.Post(path, headers, body.dump(), "application/json");
        out.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!res || res->status != 200) {
            ++out.failed;
            std::fprintf(stderr, "%s failed: %s %s\n", path, res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str(), res ? res->body.c_str() : "");
            return std::nullopt;
        }
        return json::parse(res->body)["data"];
    };
    auto login = post("/Client/LoginWithCustomID",
                      {{"CustomId", "load-" + std::to_string(index)},
                       {"CreateAccount", true},
                       {"InfoRequestParameters", {{"GetTitleData", true}, {"GetUserData", true}}}},
                      "");
    if (!login) return out;
    std::string ticket = (*login)["SessionTicket"];
    for (int i = 1; i < calls; ++i) {
        switch (i % 6) {
        case 0:
            post("/Client/GetPlayerCombinedInfo",
                 {{"InfoRequestParameters", {{"GetUserData", true}, {"GetUserReadOnlyData", true}}}}, ticket);
            break;
        case 1:
            post("/Client/UpdateUserData", {{"Data", {{"Progress", std::to_string(i)}}}}, ticket);
            break;
        case 2:
            if (post("/Client/WritePlayerEvent", {{"EventName", "load_event"}, {"Body", {{"i", i}}}}, ticket))
                ++out.eventsSent;
            break;
        case 3:
            if (post("/Event/WriteTelemetryEvents",
                     {{"Events",
                       {{{"EventNamespace", "custom.telemetry"}, {"Name", "a"}, {"PayloadJSON", "{}"}},
                        {{"EventNamespace", "custom.trace"}, {"Name", "b"}, {"PayloadJSON", "{}"}}}}},
                     ticket))
                out.eventsSent += 2;
            break;
        case 4:
            post("/CloudScript/ExecuteFunction",
                 {{"FunctionName", "SetAccountProperties"},
                  {"FunctionParameter", {{"Properties", {{{"Key", "Calls"}, {"Value", std::to_string(i)}}}}}}},
                 ticket);
            break;
        default:
            post("/CloudScript/ExecuteFunction", {{"FunctionName", "GetAccountProperties"}}, ticket);
            break;
        }
    }
    return out;
}

void BM_MixedLoad(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    const int calls = static_cast<int>(state.range(1));
    auto dir = std::filesystem::temp_directory_path() / ("qmx-backend-bench-" + std::to_string(::getpid()));
    std::vector<double> all;
    int failed = 0;
    int64_t lost = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        backend::BackendOptions options;
        options.DatabasePath = (dir / "load.sqlite").string();
        options.TitleDataPath = backend::DefaultTitleDataPath();
        auto service = backend::StartEmbeddedBackend(options);
        std::vector<ClientResult> results(static_cast<std::size_t>(clients));
        auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back(
                [&, c] { results[static_cast<std::size_t>(c)] = RunClient(service->Port(), c, calls); });
        for (auto& t : threads)
            t.join();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        int64_t sent = 0;
        for (auto const& r : results) {
            all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
            failed += r.failed;
            sent += r.eventsSent;
        }
        lost = sent - service->Data().EventCount();
        state.SetIterationTime(seconds);
    }
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(p * (all.size() - 1))]; };
    state.counters["calls"] = static_cast<double>(all.size());
    state.counters["calls_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failed"] = failed;
    state.counters["lost_events"] = static_cast<double>(lost);
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MixedLoad)->Args({50, 200})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
