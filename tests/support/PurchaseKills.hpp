#pragma once
/// Rounds of bought items that the real game delivers at its start while it is killed (SIGKILL) at a chosen moment,
/// against its own backend (in the game's process, over loopback, on the data folder's database). Each round buys
/// ticket packs for diamonds and diamond packs on the backend, and leaves diamond packs paid in the desktop's app
/// store but never confirmed; the game is killed while it applies them, started again and let finish, and then the
/// save and the backend are counted against what the round bought: packs and diamonds lost or doubled, purchase
/// records missing or doubled, items still pending.
///
/// Used by the program test of a few rounds and by the reliability check in bench/purchases of twenty.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/BackendService.hpp"
#include "core/shared/SharedEnums.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/records/RootRecords.hpp"
#include "wire/LocalStoreReceipt.hpp"

namespace qmxtest {

/// Where a round's kill falls: a while after the game begins to apply the round's items, or a while after it
/// reports the n-th of them consumed.
struct KillPoint
{
    enum class Anchor
    {
        FirstApplied,
        NthConsumed,
    };
    Anchor After = Anchor::FirstApplied;
    int N = 1;
    std::chrono::microseconds Delay{0};
};

struct PurchaseRound
{
    int TicketPacks = 0;          // bought for diamonds, waiting in the backend's inventory
    int BackendDiamondPacks = 0;  // paid for money and confirmed, waiting in the backend's inventory
    int AppStoreDiamondPacks = 0; // paid for money at the app store, never confirmed by the game
    KillPoint Kill;
};

struct RoundOutcome
{
    int Bought = 0;
    int ConsumedBeforeKill = 0; // the game's "consumed successfully" lines before the kill
    bool KilledBeforeDone = false;
    double KilledAfterMs = 0; // after the anchor
    double DeliveryMs = 0;    // from the first item applied to the last consumed, when the kill came after both
    int TicketPacksLost = 0, TicketPacksDoubled = 0;
    int64_t DiamondsLost = 0, DiamondsDoubled = 0;
    int RecordsMissing = 0, RecordsDoubled = 0;
    int ItemsLeft = 0;        // still pending at the backend or the app store after the second start
    int NoOwnedItemLines = 0; // a delivery that did not know its item, in either start
    std::string Problem;      // a start that did not do its part

    bool Clean() const
    {
        return TicketPacksLost == 0 && TicketPacksDoubled == 0 && DiamondsLost == 0 && DiamondsDoubled == 0 &&
               RecordsMissing == 0 && RecordsDoubled == 0 && ItemsLeft == 0 && NoOwnedItemLines == 0 && Problem.empty();
    }
};

class PurchaseKills
{
public:
    static constexpr const char* TicketPack = "1767225600.currencies.adtickets.s"; // 3 tickets
    static constexpr int TicketsPerPack = 3;
    static constexpr const char* DiamondPack = "qmx_diamonds_80";
    static constexpr int64_t DiamondsPerPack = 80;
    static constexpr const char* FundingPack = "qmx_diamonds_7000";

    PurchaseKills(std::filesystem::path program, std::filesystem::path data)
        : program_(std::move(program)), data_(std::move(data))
    {
        std::filesystem::create_directories(data_);
        // The privacy choice made, so the start goes on; the device id the player's account is found by.
        std::ofstream(data_ / "settings.json")
            << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2},)"
            << R"("device_id":{"type":"string","value":")" << DeviceId << R"("}},"version":1})";
    }

    RoundOutcome Run(const PurchaseRound& round)
    {
        RoundOutcome out;
        if (!started_) {
            // A first start makes the player's game and account; the device id logs in to that account then.
            GameRun setup = StartGame();
            const Clock::time_point began = Clock::now();
            while (!setup.Exited() && Clock::now() - began < std::chrono::seconds(180) && !DeviceLinked())
                setup.Read(100);
            const Clock::time_point settled = Clock::now();
            while (!setup.Exited() && Clock::now() - settled < std::chrono::seconds(3))
                setup.Read(100);
            ::kill(setup.Pid, SIGTERM);
            setup.Wait();
            started_ = true;
        }
        out.Bought = round.TicketPacks + round.BackendDiamondPacks + round.AppStoreDiamondPacks;
        const Counts before = Count();
        const int64_t diamondsBefore = Buy(round);

        // The first start, killed while it applies.
        GameRun first = StartGame();
        const Clock::time_point started = Clock::now();
        std::optional<Clock::time_point> anchor, applied, delivered;
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (!applied && first.Has("Applying package")) applied = now;
            const int consumed = Consumed(first.Output);
            if (!delivered && consumed >= out.Bought) delivered = now;
            if (!anchor && round.Kill.After == KillPoint::Anchor::FirstApplied && applied) anchor = now;
            if (!anchor && round.Kill.After == KillPoint::Anchor::NthConsumed && consumed >= round.Kill.N) anchor = now;
            if (anchor && now - *anchor >= round.Kill.Delay) {
                if (applied && delivered)
                    out.DeliveryMs = std::chrono::duration<double, std::milli>(*delivered - *applied).count();
                ::kill(first.Pid, SIGKILL);
                out.KilledAfterMs = std::chrono::duration<double, std::milli>(now - *anchor).count();
                break;
            }
            if (now - started > std::chrono::seconds(180) || first.Exited()) {
                out.Problem = "the first start never reached its kill";
                ::kill(first.Pid, SIGKILL);
                break;
            }
            first.Read(anchor ? 0 : 5);
        }
        first.Wait();
        out.ConsumedBeforeKill = Consumed(first.Output);
        out.KilledBeforeDone = out.ConsumedBeforeKill < out.Bought;

        // The second start finishes the delivery: every item consumed only once its content is saved, so when
        // nothing is pending it is asked to quit (which saves once more).
        GameRun second = StartGame();
        const Clock::time_point again = Clock::now();
        bool done = false;
        while (Clock::now() - again < std::chrono::seconds(180) && !second.Exited()) {
            second.Read(50);
            if (second.Has("Started the game's backend") && Pending() == 0) {
                done = true;
                break;
            }
        }
        ::kill(second.Pid, SIGTERM);
        const Clock::time_point asked = Clock::now();
        while (!second.Exited() && Clock::now() - asked < std::chrono::seconds(30))
            second.Read(20);
        if (!second.Exited()) ::kill(second.Pid, SIGKILL);
        second.Wait();
        if (!done && out.Problem.empty()) out.Problem = "the second start did not finish the delivery";

        for (const std::string* output : {&first.Output, &second.Output})
            for (std::size_t at = output->find("No owned item"); at != std::string::npos;
                 at = output->find("No owned item", at + 1))
                ++out.NoOwnedItemLines;

        const Counts after = Count();
        const int64_t tickets = after.Tickets - before.Tickets - int64_t{round.TicketPacks} * TicketsPerPack;
        if (tickets < 0) out.TicketPacksLost = static_cast<int>((-tickets + TicketsPerPack - 1) / TicketsPerPack);
        if (tickets > 0) out.TicketPacksDoubled = static_cast<int>((tickets + TicketsPerPack - 1) / TicketsPerPack);
        const int64_t diamonds =
            after.Diamonds - diamondsBefore -
            (int64_t{round.BackendDiamondPacks} + int64_t{round.AppStoreDiamondPacks}) * DiamondsPerPack;
        if (diamonds < 0) out.DiamondsLost = -diamonds;
        if (diamonds > 0) out.DiamondsDoubled = diamonds;
        const int64_t records = static_cast<int64_t>(after.Records) - static_cast<int64_t>(before.Records) - out.Bought;
        if (records < 0) out.RecordsMissing = static_cast<int>(-records);
        out.RecordsDoubled = std::max<int>(after.DoubledRecords - before.DoubledRecords, records > 0 ? records : 0);
        out.ItemsLeft = Pending();
        lastOutput_ = first.Output + "\n---- second start ----\n" + second.Output;
        return out;
    }

    /// Both starts' output of the last round, for a failure's message.
    const std::string& LastOutput() const { return lastOutput_; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* DeviceId = "purchase-kill-check";
    static constexpr const char* Secret = "purchase-kill-check-secret";

    struct Counts
    {
        int64_t Tickets = 0;
        int64_t Diamonds = 0;
        std::size_t Records = 0;
        int DoubledRecords = 0; // records of one backend item past its first
    };

    /// The game as a child process: its output, read as it comes.
    struct GameRun
    {
        pid_t Pid = -1;
        int Fd = -1;
        std::string Output;
        int Status = 0;
        bool Gone = false;

        void Read(int timeoutMs)
        {
            pollfd fd{Fd, POLLIN, 0};
            if (::poll(&fd, 1, timeoutMs) <= 0) return;
            char buffer[8192];
            const ssize_t n = ::read(Fd, buffer, sizeof buffer);
            if (n > 0) Output.append(buffer, static_cast<std::size_t>(n));
        }
        bool Has(const char* text) const { return Output.find(text) != std::string::npos; }
        bool Exited()
        {
            if (!Gone && ::waitpid(Pid, &Status, WNOHANG) == Pid) Gone = true;
            return Gone;
        }
        void Wait()
        {
            if (!Gone) ::waitpid(Pid, &Status, 0);
            Gone = true;
            char buffer[8192];
            ::fcntl(Fd, F_SETFL, O_NONBLOCK);
            ssize_t n;
            while ((n = ::read(Fd, buffer, sizeof buffer)) > 0)
                Output.append(buffer, static_cast<std::size_t>(n));
            ::close(Fd);
        }
    };

    static int Consumed(const std::string& output)
    {
        int count = 0;
        for (std::size_t at = output.find("consumed successfully"); at != std::string::npos;
             at = output.find("consumed successfully", at + 1))
            ++count;
        return count;
    }

    GameRun StartGame()
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const std::string program = program_.string(), data = data_.string();
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::execl(program.c_str(), program.c_str(), "--headless", "--data-dir", data.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        return GameRun{pid, out[0], {}, 0, false};
    }

    /// Opens the data folder's backend database on its own (the game is not running), buys the round's items as
    /// the player, and leaves the app store's unconfirmed purchases in its file. Answers the balance after that.
    int64_t Buy(const PurchaseRound& round)
    {
        backend::BackendOptions options = backend::EmbeddedOptions(data_);
        options.LocalStoreSecret = Secret;
        auto service = backend::StartEmbeddedBackend(std::move(options));
        httplib::Client client("127.0.0.1", service->Port());
        auto post = [&](const std::string& path, const nlohmann::json& body, const std::string& ticket) {
            httplib::Headers headers;
            if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
            auto res = client.Post(path, headers, body.dump(), "application/json");
            if (!res || res->status != 200)
                throw std::runtime_error(path + " failed: " + (res ? res->body : std::string("no reply")));
            return nlohmann::json::parse(res->body).at("data");
        };
        const nlohmann::json login =
            post("/Client/LoginWithCustomID", {{"CustomId", DeviceId}, {"CreateAccount", true}}, {});
        const std::string ticket = login.at("SessionTicket");
        playFabId_ = login.at("PlayFabId");
        auto confirm = [&](const std::string& product) {
            const std::string transaction = "KC." + std::to_string(++transactions_) + "." + std::to_string(::getpid());
            return post("/Client/ConfirmLocalStorePurchase",
                        {{"ProductId", product},
                         {"TransactionId", transaction},
                         {"Signature", wire::LocalStoreReceiptSignature(Secret, product, transaction)},
                         {"CurrencyCode", "EUR"},
                         {"LocalPrice", 0.99}},
                        ticket)
                .at("Items")
                .at(0)
                .at("ItemInstanceId")
                .get<std::string>();
        };
        auto balance = [&] {
            return post("/Client/GetUserInventory", nlohmann::json::object(), ticket)
                .at("VirtualCurrency")
                .value("DI", int64_t{0});
        };
        int64_t price = 0;
        const nlohmann::json store = post("/Client/GetStoreItems", {{"StoreId", "FullStore"}}, ticket);
        for (const auto& item : store.at("Store"))
            if (item.at("ItemId") == TicketPack) price = item.at("VirtualCurrencyPrices").at("DI").get<int64_t>();
        if (price <= 0) throw std::runtime_error("the store does not sell the ticket pack for diamonds");
        // What the ticket packs cost, from a big pack bought and delivered before the round.
        while (balance() < price * round.TicketPacks)
            post("/Client/ConsumeItem",
                 {{"ItemInstanceId", confirm(FundingPack)},
                  {"ConsumeCount", 1},
                  {"ClientRequestId", "fund-" + std::to_string(++transactions_)}},
                 ticket);
        for (int i = 0; i < round.TicketPacks; ++i)
            post("/Client/PurchaseItem",
                 {{"ItemId", TicketPack},
                  {"Price", price},
                  {"VirtualCurrency", "DI"},
                  {"StoreId", "FullStore"},
                  {"ClientRequestId", "tickets-" + std::to_string(++transactions_)}},
                 ticket);
        for (int i = 0; i < round.BackendDiamondPacks; ++i)
            confirm(DiamondPack);
        const int64_t after = balance();
        service.reset();

        nlohmann::json pending = nlohmann::json::array();
        for (int i = 0; i < round.AppStoreDiamondPacks; ++i)
            pending.push_back({{"ProductId", DiamondPack},
                               {"StoreSpecificId", std::string("local.") + DiamondPack},
                               {"PriceText", "0.99 EUR"},
                               {"Price", 0.99},
                               {"Currency", "EUR"},
                               {"TransactionId", "LT.kill-check." + std::to_string(++transactions_) + "." +
                                                     std::to_string(::getpid())}});
        std::ofstream(data_ / "local-app-store-pending.json") << pending.dump();
        return after;
    }

    bool DeviceLinked() const
    {
        if (!std::filesystem::exists(data_ / "quorblen-backend.sqlite")) return false;
        SQLite::Database db((data_ / "quorblen-backend.sqlite").string(), SQLite::OPEN_READONLY);
        db.setBusyTimeout(5000);
        SQLite::Statement q(db, "SELECT 1 FROM Logins WHERE Kind = 'custom' AND LoginId = ?");
        q.bind(1, DeviceId);
        return q.executeStep();
    }

    /// Items the backend still holds for the player and purchases the app store still delivers.
    int Pending() const
    {
        int pending = 0;
        if (!playFabId_.empty() && std::filesystem::exists(data_ / "quorblen-backend.sqlite")) {
            SQLite::Database db((data_ / "quorblen-backend.sqlite").string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(5000);
            SQLite::Statement q(db, "SELECT COUNT(*) FROM Items WHERE PlayFabId = ? AND Consumed = 0");
            q.bind(1, playFabId_);
            if (q.executeStep()) pending += q.getColumn(0).getInt();
        }
        std::ifstream file(data_ / "local-app-store-pending.json");
        const nlohmann::json list = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
        if (list.is_array()) pending += static_cast<int>(list.size());
        return pending;
    }

    Counts Count() const
    {
        Counts counts;
        const std::filesystem::path save = data_ / "quorblen.qsave";
        if (std::filesystem::exists(save)) {
            SQLite::Database db(save.string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(5000);
            SQLite::Statement row(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = 'Current'");
            if (row.executeStep()) {
                const auto* bytes = static_cast<const std::uint8_t*>(row.getColumn(0).getBlob());
                QMX::Persistence::SaveWrapperPacked packed(
                    std::vector<std::uint8_t>(bytes, bytes + row.getColumn(0).getBytes()));
                const QMX::Persistence::SaveWrapper wrapper = packed.Unpack();
                if (const QMX::Persistence::SaveModel* model = wrapper.Model()) {
                    if (model->CurrencySystem && model->CurrencySystem->CurrencySets)
                        for (const auto& set : *model->CurrencySystem->CurrencySets)
                            if (set && set->Currencies)
                                if (const double* tickets =
                                        set->Currencies->Find(static_cast<int32_t>(QMX::Core::CurrencyType::AdTickets)))
                                    counts.Tickets += static_cast<int64_t>(*tickets);
                    if (model->PurchaseHistory && model->PurchaseHistory->Records) {
                        std::set<std::string> items;
                        for (const auto& record : *model->PurchaseHistory->Records) {
                            if (!record) continue;
                            ++counts.Records;
                            if (record->ItemInstanceId && !items.insert(*record->ItemInstanceId).second)
                                ++counts.DoubledRecords;
                        }
                    }
                }
            }
        }
        if (!playFabId_.empty() && std::filesystem::exists(data_ / "quorblen-backend.sqlite")) {
            SQLite::Database db((data_ / "quorblen-backend.sqlite").string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(5000);
            SQLite::Statement q(db, "SELECT Balance FROM Wallets WHERE PlayFabId = ? AND Currency = 'DI'");
            q.bind(1, playFabId_);
            if (q.executeStep()) counts.Diamonds = q.getColumn(0).getInt64();
        }
        return counts;
    }

    std::filesystem::path program_;
    std::filesystem::path data_;
    std::string playFabId_;
    int transactions_ = 0;
    bool started_ = false;
    std::string lastOutput_;
};

} // namespace qmxtest
