#include "backend/BackendService.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/AdPlacements.hpp"
#include "backend/CatalogStore.hpp"
#include "backend/EventQuota.hpp"
#include "backend/HttpServer.hpp"
#include "backend/Random.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"
#include "wire/GameServicesAuthCode.hpp"

#ifndef QMX_BACKEND_DIR
#define QMX_BACKEND_DIR "backend"
#endif
#ifndef QMX_PREMIUM_CATALOG_DIR
#define QMX_PREMIUM_CATALOG_DIR "assets/Definitions/Premium"
#endif

namespace backend {

using nlohmann::json;

namespace {

void Warn(const BackendOptions& options, const std::string& line)
{
    if (options.Warn)
        options.Warn(line);
    else
        std::fprintf(stderr, "quorblen-backend: %s\n", line.c_str());
}

/// Keeps the damaged file aside and starts a fresh one.
std::unique_ptr<Store> ReplaceDamagedStore(const BackendOptions& options, const StoreCorrupt& e)
{
    if (options.DatabasePath == ":memory:") throw e;
    std::filesystem::path file = options.DatabasePath;
    std::filesystem::path aside = file;
    aside += ".corrupt";
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += ".corrupt." + std::to_string(n);
    }
    std::filesystem::rename(file, aside);
    for (const char* journal : {"-wal", "-shm"}) {
        std::filesystem::path from = file, to = aside;
        from += journal;
        to += journal;
        std::error_code ec;
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
    }
    Warn(options, "The database " + file.string() + " is damaged (" + e.what() + "); kept as " + aside.string() +
                      " and started afresh");
    return std::make_unique<Store>(options.DatabasePath);
}

/// The store of the options' file; a file that is not a database is kept aside (first free of .corrupt,
/// .corrupt.1, ...) with its journal, and a fresh one started, so a broken file never stops the game's start.
std::unique_ptr<Store> OpenStore(const BackendOptions& options)
{
    try {
        return std::make_unique<Store>(options.DatabasePath);
    } catch (const StoreCorrupt& e) {
        return ReplaceDamagedStore(options, e);
    } catch (const std::exception& e) {
        // SQLite's own text ("unable to open database file") does not say which file.
        throw std::runtime_error("cannot open the database " + options.DatabasePath + ": " + e.what());
    }
}

} // namespace

struct BackendService::Impl
{
    HttpServer server;
    Router router;
    std::thread thread;
    // Prunes every PruneInterval until the stop.
    std::thread housekeeper;
    std::mutex housekeeping;
    std::condition_variable wake;
    bool stopping = false;

    explicit Impl(BackendService& owner) : router(server, owner)
    {
        AddLoginRoutes(router, owner);
        AddPlayerDataRoutes(router, owner);
        AddEventRoutes(router, owner);
        AddFunctionRoutes(router, owner);
        AddStartupRoutes(router, owner);
        AddEconomyRoutes(router, owner);
        AddLinkRoutes(router, owner);
        AddDropZoneRoutes(router, owner);
        AddAdPlacementRoutes(router, owner);
    }
};

std::filesystem::path DefaultTitleDataPath()
{
    return std::filesystem::path(QMX_BACKEND_DIR) / "title-data.json";
}

std::filesystem::path DefaultPremiumCatalogDir()
{
    return std::filesystem::path(QMX_PREMIUM_CATALOG_DIR);
}

BackendService::BackendService(BackendOptions options) : options_(std::move(options)), store_(OpenStore(options_))
{
    if (!options_.NowMs)
        options_.NowMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    if (!options_.TitleDataPath.empty()) {
        std::ifstream in(options_.TitleDataPath);
        if (!in) throw std::runtime_error("Cannot read title data: " + options_.TitleDataPath.string());
        json data = json::parse(in, nullptr, false);
        if (data.is_discarded() || !data.is_object())
            throw std::runtime_error("Title data is not a JSON object: " + options_.TitleDataPath.string());
        for (auto const& [key, value] : data.items()) {
            if (!value.is_string()) throw std::runtime_error("Title data value is not a text: " + key);
            titleData_[key] = value.get<std::string>();
        }
    }
    // The store sells what the designers' catalog holds, as the catalog prices it: one source for both ends.
    if (!options_.PremiumCatalogDir.empty())
        storeItems_[wire::FullStoreId] = ReadCatalogStore(options_.PremiumCatalogDir);
    dropZone_ = std::make_unique<DropZone>(options_.DropZoneSecret.empty() ? RandomHex(32) : options_.DropZoneSecret);
    RegisterAccountPropertyFunctions(functions_);
    RegisterCloudSaveFunctions(functions_, *this);
}

BackendService::~BackendService()
{
    Stop();
}

std::map<std::string, std::string> BackendService::TitleData() const
{
    std::lock_guard lock(titleMutex_);
    return titleData_;
}

void BackendService::SetTitleData(const std::string& key, const std::string& value)
{
    std::lock_guard lock(titleMutex_);
    titleData_[key] = value;
}

void BackendService::SetReadOnlyData(const std::string& playFabId, const std::string& key, const std::string& value)
{
    store_->UpdateUserData(playFabId, true, {{key, value}}, NowMs());
}

int64_t BackendService::NowMs() const
{
    return options_.NowMs();
}

std::string BackendService::BaseUrl() const
{
    return "http://" + options_.Host + ":" + std::to_string(port_);
}

void BackendService::Prune()
{
    try {
        PruneStore(*this);
    } catch (const std::exception& e) {
        Warn(options_, std::string("Pruning the database failed: ") + e.what());
    }
}

void BackendService::Start()
{
    if (impl_) throw std::logic_error("The backend service is already running");
    impl_ = std::make_unique<Impl>(*this);
    Prune();
    auto& server = impl_->server;
    server.SetWorkers(options_.Threads);
    server.set_tcp_nodelay(true); // before bind, or each keep-alive call waits for the delayed ACK
    server.set_keep_alive_max_count(1000);
    // Idle keep-alive connections wait on the server's event loop, not on a worker.
    server.SetTimeouts(std::chrono::seconds(2), std::chrono::seconds(10), std::chrono::seconds(10));
    server.SetHeaderDeadline(options_.HeaderDeadline);
    // The cap per route is checked on the Content-Length before reading (Router); this is the largest of them.
    server.set_payload_max_length(std::max(options_.MaxBodyBytes * 4, options_.MaxBlobBytes));
    // The library listens with a backlog of 5, so a burst of new players gets connections reset. Keep the
    // listening socket and widen its backlog once it is bound.
    int listenSocket = -1;
    server.set_socket_options([&listenSocket](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket = sock;
    });
    if (options_.Port == 0)
        port_ = server.bind_to_any_port(options_.Host);
    else
        port_ = server.bind_to_port(options_.Host, options_.Port) ? options_.Port : -1;
    if (port_ <= 0) {
        impl_.reset();
        throw std::runtime_error("Cannot bind the backend service to " + options_.Host);
    }
    if (listenSocket >= 0) ::listen(listenSocket, 1024);
    server.set_socket_options(nullptr);
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    impl_->housekeeper = std::thread([this, impl = impl_.get()] {
        std::unique_lock lock(impl->housekeeping);
        while (!impl->wake.wait_for(lock, options_.PruneInterval, [impl] { return impl->stopping; })) {
            lock.unlock();
            Prune();
            lock.lock();
        }
    });
    // A stop that came before the accept loop started would be lost, and the join would hang.
    for (int i = 0; i < 25000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void BackendService::Stop()
{
    if (!impl_) return;
    faults_.ReleaseSleepers();
    {
        std::lock_guard lock(impl_->housekeeping);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    if (impl_->housekeeper.joinable()) impl_->housekeeper.join();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_.reset();
}

BackendOptions EmbeddedOptions(const std::filesystem::path& dataDir)
{
    BackendOptions options;
    std::filesystem::create_directories(dataDir);
    options.DatabasePath = (dataDir / "quorblen-backend.sqlite").string();
    options.TitleDataPath = DefaultTitleDataPath();
    options.PremiumCatalogDir = DefaultPremiumCatalogDir();
    options.Threads = 16; // one game's few connections, not a crowd
    return options;
}

std::unique_ptr<BackendService> StartEmbeddedBackend(BackendOptions options)
{
    options.Host = "127.0.0.1";
    options.Port = 0;
    auto service = std::make_unique<BackendService>(std::move(options));
    service->Start();
    return service;
}

std::string MakeGameServicesAuthCode(const std::string& secret, const std::string& gamesPlayerId)
{
    return wire::MakeGameServicesAuthCode(secret, gamesPlayerId, RandomHex(12));
}

} // namespace backend
