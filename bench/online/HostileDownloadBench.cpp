// A cloud-save download of a hostile reply: the memory it takes in the blob transfer, and how soon the real
// game ends after SIGTERM while such a download runs.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "backend/BackendService.hpp"
#include "online/cloudsave/HttpBlobTransfer.hpp"
#include "support/HostileHttpServer.hpp"

namespace {

using qmxtest::HostileHttpServer;
using Reply = HostileHttpServer::Reply;
using Clock = std::chrono::steady_clock;

/// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKb(const std::string& pid, const std::string& field)
{
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

constexpr std::size_t kBombBytes = std::size_t{1} << 30; // 1 GiB of zeros, about 1 MB of gzip

const Reply kHostile[] = {Reply::EndlessBody, Reply::HugeLength, Reply::EndlessChunks, Reply::GzipBomb};

/// The transfer with the game's own cap, one download of the reply: the growth of the peak resident size.
void HostileDownloadMemory(benchmark::State& state)
{
    const Reply reply = kHostile[state.range(0)];
    HostileHttpServer server(reply, kBombBytes);
    QMX::Online::HttpBlobTransfer transfer([](std::function<void()> work) { work(); });
    double grewMb = 0, peakMb = 0, sentMb = 0;
    std::string error;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is resident now
        const long before = StatusKb("self", "VmRSS");
        const QMX::Online::BlobResponse response = transfer.GetBlocking(server.Url());
        const long peak = StatusKb("self", "VmHWM");
        grewMb = (peak - before) / 1024.0;
        peakMb = peak / 1024.0;
        error = response.Error;
    }
    sentMb = static_cast<double>(server.BytesSent()) / (1 << 20);
    state.counters["grew_MB"] = grewMb;
    state.counters["peak_MB"] = peakMb;
    state.counters["server_sent_MB"] = sentMb;
    state.SetLabel(std::string(HostileHttpServer::Name(reply)) + ": " + error);
}
BENCHMARK(HostileDownloadMemory)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A backend whose cloud-save session names the hostile server as the address of the player's save.
std::unique_ptr<backend::BackendService> BackendPointingAt(const std::string& saveUri)
{
    backend::BackendOptions options;
    options.TitleDataPath = backend::DefaultTitleDataPath();
    options.PremiumCatalogDir = backend::DefaultPremiumCatalogDir(); // the shop the game loads after the save
    options.FaultMode = true;
    auto service = std::make_unique<backend::BackendService>(std::move(options));
    service->Start();
    const nlohmann::json session = {
        {"Code", 0},
        {"PlayfabCode", 0},
        {"Details", ""},
        {"SessionToken", "hostile-session"},
        {"DropzoneUri", service->BaseUrl() + "/dropzone/none?se=2099-01-01T00%3A00%3A00Z"},
        {"Save", {{"SaveMetaData", nullptr}, {"Base64HMAC", "AAAA"}, {"SaveUri", saveUri}, {"RollbackTag", ""}}}};
    const nlohmann::json reply = {
        {"code", 200},
        {"status", "OK"},
        {"data", {{"FunctionName", "V3-OpenSession"}, {"FunctionResult", session}, {"ExecutionTimeMilliseconds", 0}}}};
    service->Faults().Script("Function/V3-OpenSession", backend::Fault::Body(200, reply.dump()), -1);
    return service;
}

/// The real game against that backend: SIGTERM once the download has begun (and, for the replies the cap
/// ends, once it has had a moment to end), then the time until the game has exited.
void GameExitAfterSigterm(benchmark::State& state)
{
    const Reply replies[] = {Reply::Trickle, Reply::Silent, Reply::EndlessBody, Reply::GzipBomb};
    const Reply reply = replies[state.range(0)];
    HostileHttpServer server(reply, kBombBytes);
    auto service = BackendPointingAt(server.Url());
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("qmx-bench-sigterm-" + std::to_string(::getpid()));
    double exitMs = 0, peakMb = 0;
    int status = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") // the privacy choice made, so the start goes on to the download
            << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
        const std::string backendUrl = service->BaseUrl();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(QUORBLEN_EXE, QUORBLEN_EXE, "--headless", "--data-dir", data.c_str(), "--backend",
                    backendUrl.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 60000 && server.Requests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (reply == Reply::EndlessBody || reply == Reply::GzipBomb)
            std::this_thread::sleep_for(std::chrono::seconds(2)); // the cap ends these; the game goes on
        peakMb = StatusKb(std::to_string(pid), "VmHWM") / 1024.0;
        const auto sent = Clock::now();
        ::kill(pid, SIGTERM);
        while (::waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        exitMs = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }
    std::filesystem::remove_all(data);
    state.counters["exit_ms"] = exitMs;
    state.counters["game_peak_MB"] = peakMb;
    state.counters["exit_code"] = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    state.SetLabel(HostileHttpServer::Name(reply));
}
BENCHMARK(GameExitAfterSigterm)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
