// The claim of each reward grant, checked against what the game can earn and kept, so that a claim pays once.

#include "backend/RewardClaims.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>

#include <SQLiteCpp/SQLiteCpp.h>

#include "backend/BackendService.hpp"
#include "backend/ErrorCodes.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Router.hpp"
#include "wire/Economy.hpp"
#include "wire/StoreItems.hpp"

namespace backend {

using nlohmann::json;

namespace {

constexpr int64_t DayMs = 24LL * 3600 * 1000;
constexpr std::size_t MaxClaimLength = 128;
constexpr std::size_t MaxIdLength = 64;
constexpr int64_t MaxRegionLevel = 100000;

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS RewardClaims (PlayFabId TEXT NOT NULL, Reason TEXT NOT NULL, ClaimKey TEXT NOT NULL,
    Granted INTEGER NOT NULL, FirstMs INTEGER NOT NULL, PRIMARY KEY (PlayFabId, Reason, ClaimKey));
CREATE TABLE IF NOT EXISTS AdRewardBookings (Id INTEGER PRIMARY KEY AUTOINCREMENT, PlayFabId TEXT NOT NULL,
    PlacementId TEXT NOT NULL, BookedMs INTEGER NOT NULL, UsedFor TEXT);
CREATE INDEX IF NOT EXISTS AdRewardBookingsByAccount ON AdRewardBookings (PlayFabId, BookedMs);
)sql";

/// How a reason's claim names its earning.
enum class ClaimForm
{
    Once,        // one earning per account: any claim text, one key
    RegionLevel, // "<region>/<level>", a level that is no tier's
    RegionTier,  // "<region>/<level>", a level that starts a tier (every fifth)
    Task,        // "<task>" of the board's chain, "<task>/<reward id>" of a repeatable task's round
    DailyBox,    // "<box key>/<day>", the day of the boxes' period
    PackageBox,  // the instance id of the bought package that held the box
    Reward,      // the reward's own id
};

/// `Limit`: what one claim pays at most (for a package box, what the package's boxes hold). `MaxPerDay`: what
/// the reason pays in any 24 hours, 0 for no such cap; it bounds what no claim can prove, a day of play.
struct ClaimRule
{
    std::string_view Reason;
    ClaimForm Form;
    int64_t Limit = 0;
    int64_t MaxPerDay = 0;
};

// Limits as the game's rewards hold them: a level box 5, a tier box 15, the tutorial's order 30, a board task at
// most 3, a daily box three rolls of at most 10; a box's reward may be rolled into it more than once (an order
// box rolls 4 or 5 times, a collection box 3, the fortune teller's cards 3).
constexpr std::array ClaimRules{
    ClaimRule{"TutorialOrder", ClaimForm::Once, 30, 30},
    ClaimRule{"RegionLevelUpBox", ClaimForm::RegionLevel, 5, 150},
    ClaimRule{"RegionTierUpBox", ClaimForm::RegionTier, 15, 90},
    ClaimRule{"PlayerGuidanceTask", ClaimForm::Task, 3, 60},
    ClaimRule{"DailyBox", ClaimForm::DailyBox, 30, 0},
    ClaimRule{"PremiumBox", ClaimForm::PackageBox, 0, 0},
    ClaimRule{"StandardOrderBox", ClaimForm::Reward, 8, 60},
    ClaimRule{"GreaterOrderBox", ClaimForm::Reward, 15, 90},
    ClaimRule{"RareBox", ClaimForm::Reward, 6, 60},
    ClaimRule{"FortuneTeller", ClaimForm::Reward, 9, 30},
    ClaimRule{"StashContent", ClaimForm::Reward, 100, 100},
};

const ClaimRule* RuleOf(std::string_view reason)
{
    for (const ClaimRule& rule : ClaimRules)
        if (rule.Reason == reason) return &rule;
    return nullptr;
}

BackendError Refused(const std::string& message)
{
    return {403, ErrorCode::NotAuthorized, message};
}

BackendError Malformed(const ClaimRule& rule, const std::string& claim, const char* form)
{
    return InvalidParams("The claim \"" + claim + "\" of " + std::string(rule.Reason) + " is not " + form);
}

/// A whole number of at most 10 digits, none else.
std::optional<int64_t> Number(std::string_view text)
{
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

/// The claim split at its first '/': {head, tail}, tail none without one.
std::pair<std::string_view, std::optional<std::string_view>> Split(std::string_view claim)
{
    const auto slash = claim.find('/');
    if (slash == std::string_view::npos) return {claim, std::nullopt};
    return {claim.substr(0, slash), claim.substr(slash + 1)};
}

/// What one claim of the reason is and may pay.
struct Bound
{
    std::string Key;
    int64_t Limit = 0;
};

Bound RegionLevelBound(const ClaimRule& rule, const std::string& claim)
{
    const auto [region, level] = Split(claim);
    const auto regionId = Number(region);
    const auto reached = level ? Number(*level) : std::nullopt;
    const bool tier = rule.Form == ClaimForm::RegionTier;
    if (!regionId || *regionId > INT32_MAX || !reached || *reached < 1 || *reached > MaxRegionLevel ||
        (*reached % 5 == 0) != tier)
        throw Malformed(rule, claim,
                        tier ? "\"<region>/<level>\" of a level that starts a tier"
                             : "\"<region>/<level>\" of a level that starts no tier");
    return {std::to_string(*regionId) + "/" + std::to_string(*reached), rule.Limit};
}

Bound TaskBound(const ClaimRule& rule, const std::string& claim)
{
    const auto [task, round] = Split(claim);
    const auto id = Number(task);
    const bool repeatable = id && *id >= wire::RepeatableTaskClaimsFrom && *id < wire::TaskClaimIds;
    const bool chained = id && *id < wire::RepeatableTaskClaimsFrom;
    if (!(chained && !round) && !(repeatable && round && fields::PlainName(std::string(*round), MaxIdLength, false)))
        throw Malformed(rule, claim, "\"<task>\" of the board's chain or \"<task>/<reward id>\" of a repeatable task");
    return {claim, rule.Limit};
}

bool HoldsReceipt(Store& data, const std::string& playFabId)
{
    return data.WithDatabase([&](SQLite::Database& db) {
        SQLite::Statement q(db, "SELECT 1 FROM Receipts WHERE PlayFabId = ? LIMIT 1");
        q.bind(1, playFabId);
        return q.executeStep();
    });
}

/// Marks the player's oldest advert booking of the last day that paid no box yet as paying `key`.
bool TakeAdBooking(Store& data, const std::string& playFabId, const std::string& key, int64_t nowMs)
{
    return data.WithDatabase([&](SQLite::Database& db) {
        SQLite::Statement q(db, "UPDATE AdRewardBookings SET UsedFor = ? WHERE Id = (SELECT Id FROM AdRewardBookings "
                                "WHERE PlayFabId = ? AND UsedFor IS NULL AND BookedMs >= ? ORDER BY Id LIMIT 1)");
        q.bind(1, key);
        q.bind(2, playFabId);
        q.bind(3, nowMs - DayMs);
        return q.exec() == 1;
    });
}

Bound DailyBoxBound(BackendService& service, const ClaimRule& rule, const std::string& claim)
{
    const auto [box, day] = Split(claim);
    const auto period = day ? Number(*day) : std::nullopt;
    // A board task's daily box: once for the task.
    if (box == wire::TaskDailyBoxClaimKey) {
        if (!period || *period >= wire::RepeatableTaskClaimsFrom)
            throw Malformed(rule, claim, "\"Task/<task>\" of the board's chain");
        return {std::string(box) + "/" + std::to_string(*period), rule.Limit};
    }
    const bool known = box == "FreeBox" || box == wire::AdBoxClaimKey || box == wire::PremiumBoxClaimKey;
    if (!known || !period) throw Malformed(rule, claim, "\"<FreeBox, AdBox or PremiumBox>/<day>\"");
    // The player's own day lies within a day of the server's, whatever the time zone.
    const int64_t today = service.NowMs() / DayMs;
    if (*period < today - 1 || *period > today + 1)
        throw Refused("The daily box of day " + std::to_string(*period) + " is not today's");
    return {std::string(box) + "/" + std::to_string(*period), rule.Limit};
}

/// The advert box's first diamonds take a watched advert; the premium box's, a purchase with money.
void CheckDailyBoxOpening(BackendService& service, const Caller& caller, const std::string& key)
{
    const std::string_view box = Split(key).first;
    if (box == wire::AdBoxClaimKey && !TakeAdBooking(service.Data(), caller.PlayFabId, key, service.NowMs()))
        throw Refused("The advert box is granted only for a watched advert the backend booked");
    if (box == wire::PremiumBoxClaimKey && !HoldsReceipt(service.Data(), caller.PlayFabId))
        throw Refused("The premium daily box is only for a player who bought with money");
}

Bound PackageBoxBound(BackendService& service, const Caller& caller, const std::string& claim)
{
    auto item = service.Data().Item(claim);
    if (!item || item->PlayFabId != caller.PlayFabId)
        throw BackendError(400, ErrorCode::ItemNotFound, "No such item of the player");
    int64_t holds = 0;
    const auto& stores = service.StoreItems();
    if (auto full = stores.find(wire::FullStoreId); full != stores.end())
        for (const ServerStoreItem& sold : full->second)
            if (sold.Item.ItemId == item->ItemId) holds = std::max(holds, sold.BoxDiamonds);
    if (holds == 0) throw Refused("The package " + item->ItemId + " holds no box with diamonds");
    return {claim, holds};
}

int64_t GrantedFor(Store& data, const std::string& playFabId, std::string_view reason, const std::string& key)
{
    return data.WithDatabase([&](SQLite::Database& db) {
        SQLite::Statement q(db, "SELECT Granted FROM RewardClaims WHERE PlayFabId = ? AND Reason = ? AND ClaimKey = ?");
        q.bind(1, playFabId);
        q.bind(2, std::string(reason));
        q.bind(3, key);
        return q.executeStep() ? q.getColumn(0).getInt64() : int64_t{0};
    });
}

void AddGranted(Store& data, const std::string& playFabId, std::string_view reason, const std::string& key,
                int64_t amount, int64_t nowMs)
{
    data.WithDatabase([&](SQLite::Database& db) {
        SQLite::Statement q(db, "INSERT INTO RewardClaims (PlayFabId, Reason, ClaimKey, Granted, FirstMs) VALUES "
                                "(?, ?, ?, ?, ?) ON CONFLICT (PlayFabId, Reason, ClaimKey) DO UPDATE SET "
                                "Granted = Granted + excluded.Granted");
        q.bind(1, playFabId);
        q.bind(2, std::string(reason));
        q.bind(3, key);
        q.bind(4, amount);
        q.bind(5, nowMs);
        q.exec();
    });
}

} // namespace

void AddRewardClaimTables(Store& store)
{
    store.WithDatabase([](SQLite::Database& db) { db.exec(Schema); });
}

void ClaimReward(BackendService& service, const Caller& caller, const std::string& reason, const json& body,
                 int64_t amount)
{
    const ClaimRule* rule = RuleOf(reason);
    if (!rule) throw InvalidParams("Unknown reward reason " + reason);
    const std::string claim = fields::RequireText(body, "Claim", MaxClaimLength);
    for (char c : claim)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/'))
            throw InvalidParams("Claim is letters, digits, '_', '-', '.' and '/'");
    Bound bound;
    switch (rule->Form) {
    case ClaimForm::Once:
        bound = {"once", rule->Limit};
        break;
    case ClaimForm::RegionLevel:
    case ClaimForm::RegionTier:
        bound = RegionLevelBound(*rule, claim);
        break;
    case ClaimForm::Task:
        bound = TaskBound(*rule, claim);
        break;
    case ClaimForm::DailyBox:
        bound = DailyBoxBound(service, *rule, claim);
        break;
    case ClaimForm::PackageBox:
        bound = PackageBoxBound(service, caller, claim);
        break;
    case ClaimForm::Reward:
        if (!fields::PlainName(claim, MaxIdLength, false))
            throw Malformed(*rule, claim, "the reward's id (letters, digits, '_' or '-')");
        bound = {claim, rule->Limit};
        break;
    }
    Store& data = service.Data();
    const int64_t granted = GrantedFor(data, caller.PlayFabId, rule->Reason, bound.Key);
    // A level, a task or the tutorial is one reward, paid in one grant; boxes pay each roll on its own.
    const bool single = rule->Form == ClaimForm::Once || rule->Form == ClaimForm::RegionLevel ||
                        rule->Form == ClaimForm::RegionTier || rule->Form == ClaimForm::Task;
    if ((single && granted > 0) || granted + amount > bound.Limit)
        throw Refused(granted > 0
                          ? "The diamonds of " + reason + " " + claim + " were granted before"
                          : reason + " " + claim + " holds at most " + std::to_string(bound.Limit) + " diamonds");
    if (rule->MaxPerDay > 0 &&
        data.GrantedSince(caller.PlayFabId, reason, service.NowMs() - DayMs) + amount > rule->MaxPerDay)
        throw Refused("The day's diamonds for " + reason + " are used up");
    if (rule->Form == ClaimForm::DailyBox && granted == 0) CheckDailyBoxOpening(service, caller, bound.Key);
    AddGranted(data, caller.PlayFabId, rule->Reason, bound.Key, amount, service.NowMs());
}

void RecordAdRewardBooking(Store& store, const std::string& playFabId, const std::string& placementId, int64_t nowMs)
{
    store.WithDatabase([&](SQLite::Database& db) {
        SQLite::Statement q(db, "INSERT INTO AdRewardBookings (PlayFabId, PlacementId, BookedMs) VALUES (?, ?, ?)");
        q.bind(1, playFabId);
        q.bind(2, placementId);
        q.bind(3, nowMs);
        q.exec();
    });
}

} // namespace backend
