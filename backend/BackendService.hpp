#pragma once

/// The local backend service: accounts, sessions, title and player data, cloud functions and events over HTTP.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/CloudFunctions.hpp"
#include "backend/DropZone.hpp"
#include "backend/Faults.hpp"
#include "backend/Store.hpp"
#include "wire/StoreItems.hpp"

namespace backend {

/// The bonus diamonds of a special offer's hot variant, bought while that trigger made the offer hot; once per
/// offer within the variant's hot cooldown, since the offer cannot be hot again sooner.
struct ServerHotBonus
{
    std::string OfferId;
    std::string Trigger;
    int64_t ExtraDiamonds = 0;
    int64_t CooldownHours = 0;
};

/// One item of a store as the server keeps it: what the game sees, the diamonds it grants once bought, and the
/// hot bonuses of the special offer it belongs to.
struct ServerStoreItem
{
    wire::StoreItem Item;
    int64_t DiamondGrant = 0;
    /// The most diamonds the reward boxes of the package can roll, paid as the player opens them.
    int64_t BoxDiamonds = 0;
    std::vector<ServerHotBonus> HotBonuses;
};

struct BackendOptions
{
    std::string Host = "127.0.0.1";
    int Port = 0; // 0 picks a free port
    std::string DatabasePath = ":memory:";
    /// A JSON object of text values; empty for none. Its "CFG_" switches and signing-key half reach every player.
    std::filesystem::path TitleDataPath;
    /// The rewarded-advert placements and their caps; empty: the shipped ones.
    std::filesystem::path AdPlacementsPath;
    /// The premium catalog's folder, whose packages the store "FullStore" sells; empty for no store at all.
    std::filesystem::path PremiumCatalogDir;
    /// Key that signs the emulated app store's receipts; empty refuses every real-money confirmation.
    std::string LocalStoreSecret;
    std::string Country = "US"; // the start-up answer's country: there is no geolocation on loopback
    std::chrono::milliseconds TicketLifetime = std::chrono::hours(24);
    std::size_t MaxBodyBytes = 64 * 1024;
    /// The largest save a drop zone takes.
    std::size_t MaxBlobBytes = 32 * 1024 * 1024;
    /// An account holds at most this many uploads, and bytes, that are not yet its save (over all its zones).
    std::size_t MaxZoneUploads = 8;
    std::size_t MaxZoneBytes = 64 * 1024 * 1024;
    /// A player's own data, as the login reply writes it out, and its number of keys: the login reply must stay
    /// well under the client's 8 MiB cap, or the account could never log in again.
    std::size_t MaxUserDataBytes = 1024 * 1024;
    std::size_t MaxUserDataKeys = 200;
    /// What one account may write as events within `EventWindow`, and hold stored at all; past either, its writes
    /// are refused (APIRequestLimitExceeded) until the window is over or its old events are pruned.
    std::size_t MaxEventsPerWindow = 6000;
    std::size_t MaxEventBytesPerWindow = 8 * 1024 * 1024;
    std::chrono::milliseconds EventWindow = std::chrono::minutes(10);
    std::size_t MaxStoredEventBytes = 64 * 1024 * 1024;
    /// Events, and the replies kept for repeated requests, are dropped once they are this old; so are expired
    /// sessions. The service prunes at start and then every `PruneInterval`.
    std::chrono::milliseconds EventRetention = std::chrono::hours(24 * 30);
    std::chrono::milliseconds ReplyRetention = std::chrono::hours(24 * 30);
    std::chrono::milliseconds PruneInterval = std::chrono::hours(1);
    /// Signs drop-zone addresses; empty draws a random key at start (addresses then last for the run).
    std::string DropZoneSecret;
    /// Longer than the longest game session (22 h), since nothing renews a session's drop zone.
    std::chrono::milliseconds DropZoneLifetime = std::chrono::hours(25);
    /// How long a handed-out save address reads.
    std::chrono::milliseconds SaveReadLifetime = std::chrono::hours(1);
    /// Honours the scripted faults of Faults(); off in a normal run.
    bool FaultMode = false;
    /// Key that signs game-services auth codes; empty refuses game-services logins.
    std::string GameServicesSecret;
    std::size_t Threads = 64;
    /// A request's headers must be in by then, however slowly they trickle in.
    std::chrono::milliseconds HeaderDeadline = std::chrono::seconds(5);
    /// Where the service reports what it mended on its own (a database kept aside); stderr when empty.
    std::function<void(const std::string&)> Warn;
    bool LogRequests = false; // method, path, status and time only
    /// Unix milliseconds; defaults to the system clock. Tests move it to expire tickets.
    std::function<int64_t()> NowMs;
};

/// The title data shipped beside the service (backend/title-data.json in the source tree).
std::filesystem::path DefaultTitleDataPath();
/// The designers' premium catalog (assets/Definitions/Premium), whose packages make the store "FullStore".
std::filesystem::path DefaultPremiumCatalogDir();

class BackendService
{
public:
    explicit BackendService(BackendOptions options);
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    /// Binds and starts serving on a thread of its own; throws when the port cannot be bound.
    void Start();
    /// Stops accepting, ends delayed fault replies and joins; safe to call twice.
    void Stop();

    int Port() const { return port_; }
    /// "http://host:port", the address the game's client takes.
    std::string BaseUrl() const;

    const BackendOptions& Options() const { return options_; }
    FaultPlan& Faults() { return faults_; }
    Store& Data() { return *store_; }
    CloudFunctionRegistry& Functions() { return functions_; }
    const DropZone& Blobs() const { return *dropZone_; }

    std::map<std::string, std::string> TitleData() const;
    /// The stores by id, read at construction.
    const std::map<std::string, std::vector<ServerStoreItem>>& StoreItems() const { return storeItems_; }
    void SetTitleData(const std::string& key, const std::string& value);
    /// Read-only player data is set by the server side only (configuration switched per account).
    void SetReadOnlyData(const std::string& playFabId, const std::string& key, const std::string& value);

    int64_t NowMs() const;
    /// Drops what the service no longer needs: events and remembered replies past their retention, expired
    /// sessions, advert bookings too old to open a box.
    void Prune();

    struct Impl;

private:
    BackendOptions options_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<DropZone> dropZone_;
    FaultPlan faults_;
    CloudFunctionRegistry functions_;
    mutable std::mutex titleMutex_;
    std::map<std::string, std::string> titleData_;
    std::map<std::string, std::vector<ServerStoreItem>> storeItems_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

/// Options for the service the game runs inside itself: state in `dataDir`/"quorblen-backend.sqlite", the
/// shipped title data, loopback on a free port.
BackendOptions EmbeddedOptions(const std::filesystem::path& dataDir);

/// Starts a service inside the calling process on a free loopback port (the game's embedded default).
/// Destroy the game's clients of it first: a stop waits up to 2 s for connections that stay open.
std::unique_ptr<BackendService> StartEmbeddedBackend(BackendOptions options = {});

/// The `quorblen-backend` program: --port, --db, --title-data, --ad-placements, --country, --log; serves until
/// SIGINT/SIGTERM.
int RunBackendProgram(int argc, char** argv);

/// Makes a game-services auth code for a player, as the emulated game-services sign-in hands them out.
std::string MakeGameServicesAuthCode(const std::string& secret, const std::string& gamesPlayerId);

} // namespace backend
