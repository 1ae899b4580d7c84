#pragma once
// What the backend's load benchmarks share: a client that times each call, many of them at once, and the
// latency figures they report.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace loadkit {

using Clock = std::chrono::steady_clock;

/// One player's connection: every call is timed, and a call that is not answered with 200 counts as failed.
class TimedClient
{
public:
    explicit TimedClient(int port) : client_("127.0.0.1", port)
    {
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
    }

    /// The reply's "data", or none when the call failed.
    std::optional<nlohmann::json> Post(const char* path, const nlohmann::json& body, const std::string& ticket)
    {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        const auto start = Clock::now();
        auto res = client_.Post(path, headers, body.dump(), "application/json");
        LatenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!res || res->status != 200) {
            ++Failed;
            std::fprintf(stderr, "%s failed: %s %s\n", path,
                         res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str(),
                         res ? res->body.c_str() : "");
            return std::nullopt;
        }
        return nlohmann::json::parse(res->body)["data"];
    }

    std::vector<double> LatenciesMs;
    int Failed = 0;

private:
    httplib::Client client_;
};

/// Runs `run(index)` on `clients` threads at once; answers the seconds until the last one is done.
template <class Result, class Run> double RunClients(int clients, std::vector<Result>& results, Run run)
{
    results.assign(static_cast<std::size_t>(clients), Result{});
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] { results[static_cast<std::size_t>(c)] = run(c); });
    for (auto& t : threads)
        t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The calls, their rate and their median and 99th-percentile latency.
inline void ReportLatencies(benchmark::State& state, std::vector<double> all, double seconds)
{
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(p * (all.size() - 1))]; };
    state.counters["calls"] = static_cast<double>(all.size());
    state.counters["calls_per_s"] = seconds > 0 ? static_cast<double>(all.size()) / seconds : 0;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
}

} // namespace loadkit
