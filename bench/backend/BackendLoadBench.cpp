// Many players against one service: logins, player data, events and cloud functions over loopback HTTP.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoadKit.hpp"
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

ClientResult Finish(ClientResult& out, loadkit::TimedClient& client)
{
    out.latenciesMs = std::move(client.LatenciesMs);
    out.failed = client.Failed;
    return out;
}

/// One player: logs in, then makes `calls` calls cycling through the operations a session uses.
ClientResult RunClient(int port, int index, int calls)
{
    ClientResult out;
    loadkit::TimedClient client(port);
    auto post = [&](const char* path, const json& body, const std::string& ticket) {
        return client.Post(path, body, ticket);
    };
    auto login = post("/Client/LoginWithCustomID",
                      {{"CustomId", "load-" + std::to_string(index)},
                       {"CreateAccount", true},
                       {"InfoRequestParameters", {{"GetTitleData", true}, {"GetUserData", true}}}},
                      "");
    if (!login) return Finish(out, client);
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
    return Finish(out, client);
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
        std::vector<ClientResult> results;
        seconds = loadkit::RunClients(clients, results, [&](int c) { return RunClient(service->Port(), c, calls); });
        int64_t sent = 0;
        for (auto const& r : results) {
            all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
            failed += r.failed;
            sent += r.eventsSent;
        }
        lost = sent - service->Data().EventCount();
        state.SetIterationTime(seconds);
    }
    loadkit::ReportLatencies(state, std::move(all), seconds);
    state.counters["failed"] = failed;
    state.counters["lost_events"] = static_cast<double>(lost);
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MixedLoad)->Args({50, 200})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Clients that connect and send their request headers a byte every 100 ms, all from one thread.
class SlowClients
{
public:
    SlowClients(int port, int count)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0) break;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(fd);
                continue;
            }
            fds_.push_back(fd);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~SlowClients()
    {
        stop_ = true;
        thread_.join();
        for (int fd : fds_)
            ::close(fd);
    }
    std::size_t Connected() const { return fds_.size(); }
    /// Connections the server has not ended.
    std::size_t Open() const { return open_; }

private:
    void Run()
    {
        const std::string line = "POST /Client/LoginWithCustomID HTTP/1.1\r\nX-Pad: ";
        std::vector<bool> alive(fds_.size(), true);
        for (std::size_t i = 0; !stop_; ++i) {
            std::size_t open = 0;
            for (std::size_t c = 0; c < fds_.size(); ++c) {
                if (!alive[c]) continue;
                char byte = i < line.size() ? line[i] : 'a';
                alive[c] = ::send(fds_[c], &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
                open += alive[c] ? 1 : 0;
            }
            open_ = open;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> open_{0};
    std::thread thread_;
};

/// A fresh player's login while `range(0)` slow clients hold connections: the service as it runs standalone.
void BM_LoginAmongSlowClients(benchmark::State& state)
{
    const int slowCount = static_cast<int>(state.range(0));
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max; // both ends of every slow connection live in this process
    ::setrlimit(RLIMIT_NOFILE, &files);
    backend::BackendOptions options;
    options.TitleDataPath = backend::DefaultTitleDataPath();
    auto service = backend::StartEmbeddedBackend(options);
    SlowClients slow(service->Port(), slowCount);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // every slow client has started its headers
    std::vector<double> ms;
    int failed = 0;
    int index = 0;
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", service->Port());
        client.set_connection_timeout(60);
        client.set_read_timeout(60);
        auto start = Clock::now();
        auto res =
            client.Post("/Client/LoginWithCustomID",
                        json{{"CustomId", "among-slow-" + std::to_string(index++)}, {"CreateAccount", true}}.dump(),
                        "application/json");
        double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (!res || res->status != 200) ++failed;
        ms.push_back(took * 1000);
        state.SetIterationTime(took);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["slow_connected"] = static_cast<double>(slow.Connected());
    state.counters["slow_still_open"] = static_cast<double>(slow.Open());
    state.counters["login_max_ms"] = ms.empty() ? 0.0 : ms.back();
    state.counters["failed"] = failed;
}

BENCHMARK(BM_LoginAmongSlowClients)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
