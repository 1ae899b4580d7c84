// Rewarded-advert placements with their per-player caps, booked on the server.

#include "backend/AdPlacements.hpp"

#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>

#include <SQLiteCpp/SQLiteCpp.h>

#include "backend/BackendService.hpp"
#include "backend/RequestFields.hpp"
#include "backend/RewardClaims.hpp"
#include "backend/Router.hpp"

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

constexpr std::size_t MaxIdLength = 64;

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS AdPlacementViews (PlayFabId TEXT NOT NULL, PlacementId TEXT NOT NULL,
    PeriodStartMs INTEGER NOT NULL, ViewsUsed INTEGER NOT NULL, OpenViewMs INTEGER,
    PRIMARY KEY (PlayFabId, PlacementId));
)sql";

/// The activities as the client numbers them.
enum class Activity
{
    Opened = 0,
    Closed = 1,
    Start = 2,
    End = 3,
};

/// One player's count on one placement, as stored.
struct ViewState
{
    int64_t PeriodStartMs = 0;
    int32_t ViewsUsed = 0;
    std::optional<int64_t> OpenViewMs;
};

class AdPlacementBook
{
public:
    AdPlacementBook(BackendService& service, AdPlacementConfig config) : service_(service), config_(std::move(config))
    {
        service_.Data().WithDatabase([](SQLite::Database& db) { db.exec(Schema); });
        AddRewardClaimTables(service_.Data());
    }

    json Placements(const Caller& caller, const json& body)
    {
        CustomTags(body);
        CheckCaller(caller, body);
        if (RequireText(body, "AppId", MaxIdLength) != config_.AppId)
            throw InvalidParams("AppId names no application of this title");
        json list = json::array();
        const int64_t now = service_.NowMs();
        for (const AdPlacementDefinition& def : config_.Placements)
            list.push_back(Describe(def, Current(Load(caller, def), def, now), now));
        return {{"AdPlacements", list}};
    }

    json Report(const Caller& caller, const json& body)
    {
        CustomTags(body);
        CheckCaller(caller, body);
        const AdPlacementDefinition& def = Find(body);
        const json& activity = Field(body, "Activity");
        if (!activity.is_number_integer() || activity.get<int>() < 0 || activity.get<int>() > 3)
            throw InvalidParams("Activity is 0 (Opened), 1 (Closed), 2 (Start) or 3 (End)");
        const auto what = static_cast<Activity>(activity.get<int>());
        if (what != Activity::Start && what != Activity::Closed) return json::object();
        Store::Scope scope(service_.Data());
        ViewState state = Current(Load(caller, def), def, service_.NowMs());
        // Each start opens the one view a reward may be booked for; a close ends it unrewarded.
        state.OpenViewMs = what == Activity::Start ? std::optional<int64_t>(service_.NowMs()) : std::nullopt;
        Save(caller, def, state);
        scope.Commit();
        return json::object();
    }

    json Reward(const Caller& caller, const json& body)
    {
        CustomTags(body);
        CheckCaller(caller, body);
        const AdPlacementDefinition& def = Find(body);
        Store::Scope scope(service_.Data());
        const int64_t now = service_.NowMs();
        ViewState state = Current(Load(caller, def), def, now);
        if (!state.OpenViewMs)
            throw BackendError(400, ErrorCode::InvalidRequest,
                               "No view of the placement is open: a reward is booked once per started view");
        // A view booked sooner than an advert can play was never watched.
        const int64_t watchedMs = now - *state.OpenViewMs;
        if (watchedMs < MinViewMs(def))
            throw BackendError(400, ErrorCode::InvalidRequest,
                               "The view was booked " + std::to_string(watchedMs) +
                                   " ms after its start; an advert of the placement plays " +
                                   std::to_string(MinViewMs(def)) + " ms at least");
        if (def.ViewsPerPeriod && state.ViewsUsed >= *def.ViewsPerPeriod)
            throw BackendError(400, ErrorCode::AllAdPlacementViewsAlreadyConsumed,
                               "Every view of the placement is used until its reset");
        if (state.ViewsUsed == 0) state.PeriodStartMs = now;
        ++state.ViewsUsed;
        state.OpenViewMs.reset();
        Save(caller, def, state);
        if (def.RewardId) RecordAdRewardBooking(service_.Data(), caller.PlayFabId, def.PlacementId, now);
        scope.Commit();
        json answer = Describe(def, state, now);
        answer["DebugResults"] = json::array(
            {"Booked view " + std::to_string(state.ViewsUsed) + " of " +
             (def.ViewsPerPeriod ? std::to_string(*def.ViewsPerPeriod) : std::string("an uncapped placement"))});
        return answer;
    }

private:
    /// The player always comes from the session; a body that names another player is refused.
    static void CheckCaller(const Caller& caller, const json& body)
    {
        const json& other = Field(body, "PlayFabId");
        if (!other.is_null() && (!other.is_string() || other.get<std::string>() != caller.PlayFabId))
            throw BackendError(403, ErrorCode::NotAuthorized, "A player can book adverts only for themselves");
    }

    const AdPlacementDefinition& Find(const json& body) const
    {
        const std::string id = RequireText(body, "PlacementId", MaxIdLength);
        for (const AdPlacementDefinition& def : config_.Placements) {
            if (def.PlacementId != id) continue;
            const json& reward = Field(body, "RewardId");
            if (!reward.is_null() && !reward.is_string()) throw InvalidParams("RewardId is a text");
            const std::optional<std::string> given =
                reward.is_null() ? std::nullopt : std::optional<std::string>(reward.get<std::string>());
            if (given != def.RewardId) throw InvalidParams("RewardId is not the placement's reward");
            return def;
        }
        throw InvalidParams("PlacementId names no placement");
    }

    ViewState Load(const Caller& caller, const AdPlacementDefinition& def)
    {
        return service_.Data().WithDatabase([&](SQLite::Database& db) {
            SQLite::Statement q(db, "SELECT PeriodStartMs, ViewsUsed, OpenViewMs FROM AdPlacementViews "
                                    "WHERE PlayFabId = ? AND PlacementId = ?");
            q.bind(1, caller.PlayFabId);
            q.bind(2, def.PlacementId);
            ViewState state;
            if (!q.executeStep()) return state;
            state.PeriodStartMs = q.getColumn(0).getInt64();
            state.ViewsUsed = q.getColumn(1).getInt();
            if (!q.getColumn(2).isNull()) state.OpenViewMs = q.getColumn(2).getInt64();
            return state;
        });
    }

    void Save(const Caller& caller, const AdPlacementDefinition& def, const ViewState& state)
    {
        service_.Data().WithDatabase([&](SQLite::Database& db) {
            SQLite::Statement q(db, "INSERT OR REPLACE INTO AdPlacementViews "
                                    "(PlayFabId, PlacementId, PeriodStartMs, ViewsUsed, OpenViewMs) "
                                    "VALUES (?, ?, ?, ?, ?)");
            q.bind(1, caller.PlayFabId);
            q.bind(2, def.PlacementId);
            q.bind(3, state.PeriodStartMs);
            q.bind(4, state.ViewsUsed);
            if (state.OpenViewMs)
                q.bind(5, *state.OpenViewMs);
            else
                q.bind(5);
            q.exec();
        });
    }

    static int64_t PeriodMs(const AdPlacementDefinition& def) { return std::llround(def.ResetMinutes * 60000.0); }
    static int64_t MinViewMs(const AdPlacementDefinition& def) { return std::llround(def.MinViewSeconds * 1000.0); }

    /// The count as of `now`: a period that ran out starts again from nothing.
    static ViewState Current(ViewState state, const AdPlacementDefinition& def, int64_t now)
    {
        if (state.ViewsUsed > 0 && now >= state.PeriodStartMs + PeriodMs(def)) {
            state.ViewsUsed = 0;
            state.PeriodStartMs = now;
        }
        return state;
    }

    static json Describe(const AdPlacementDefinition& def, const ViewState& state, int64_t now)
    {
        json out = {{"PlacementId", def.PlacementId},
                    {"PlacementName", def.PlacementName},
                    {"RewardId", def.RewardId ? json(*def.RewardId) : json(nullptr)}};
        if (def.ViewsPerPeriod) out["PlacementViewsRemaining"] = std::max(0, *def.ViewsPerPeriod - state.ViewsUsed);
        // A running period counts down from its first view; with none running a whole period lies ahead.
        const int64_t left = state.ViewsUsed > 0 ? state.PeriodStartMs + PeriodMs(def) - now : PeriodMs(def);
        out["PlacementViewsResetMinutes"] = static_cast<double>(std::max<int64_t>(0, left)) / 60000.0;
        return out;
    }

    BackendService& service_;
    AdPlacementConfig config_;
};

} // namespace

std::filesystem::path DefaultAdPlacementsPath()
{
    return std::filesystem::path(QMX_BACKEND_DIR) / "ad-placements.json";
}

AdPlacementConfig LoadAdPlacements(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("Cannot read the ad placements: " + file.string());
    const json data = json::parse(in, nullptr, false);
    auto fail = [&file](const std::string& what) {
        return std::runtime_error("Ad placements " + file.string() + ": " + what);
    };
    if (!data.is_object() || !data.contains("AppId") || !data["AppId"].is_string() || !data.contains("Placements") ||
        !data["Placements"].is_array())
        throw fail("an object with the text \"AppId\" and the list \"Placements\" is expected");
    AdPlacementConfig config{data["AppId"].get<std::string>(), {}};
    std::set<std::string> ids, names;
    for (const json& p : data["Placements"]) {
        AdPlacementDefinition def;
        if (!p.is_object() || !p.value("PlacementId", json()).is_string() ||
            !p.value("PlacementName", json()).is_string())
            throw fail("every placement has the texts \"PlacementId\" and \"PlacementName\"");
        def.PlacementId = p["PlacementId"].get<std::string>();
        def.PlacementName = p["PlacementName"].get<std::string>();
        if (def.PlacementId.empty() || def.PlacementId.size() > MaxIdLength || !ids.insert(def.PlacementId).second ||
            !names.insert(def.PlacementName).second)
            throw fail("placement ids and names are unique, ids 1 to 64 characters: " + def.PlacementName);
        const json views = p.value("ViewsPerPeriod", json());
        if (!views.is_null()) {
            if (!views.is_number_integer() || views.get<int64_t>() < 0 || views.get<int64_t>() > 1000000)
                throw fail("\"ViewsPerPeriod\" is a whole number from 0 or null: " + def.PlacementName);
            def.ViewsPerPeriod = views.get<int32_t>();
        }
        const json minutes = p.value("ResetMinutes", json());
        if (!minutes.is_number() || !(minutes.get<double>() > 0) || minutes.get<double>() > 525600)
            throw fail("\"ResetMinutes\" is a number of minutes above 0, at most a year: " + def.PlacementName);
        def.ResetMinutes = minutes.get<double>();
        const json minView = p.value("MinViewSeconds", json(0));
        if (!minView.is_number() || !(minView.get<double>() >= 0) || minView.get<double>() > 600)
            throw fail("\"MinViewSeconds\" is a number of seconds from 0 to 600: " + def.PlacementName);
        def.MinViewSeconds = minView.get<double>();
        const json reward = p.value("RewardId", json());
        if (!reward.is_null() && !reward.is_string())
            throw fail("\"RewardId\" is a text or null: " + def.PlacementName);
        if (reward.is_string()) def.RewardId = reward.get<std::string>();
        config.Placements.push_back(std::move(def));
    }
    return config;
}

void AddAdPlacementRoutes(Router& router, BackendService& service)
{
    const std::filesystem::path file =
        service.Options().AdPlacementsPath.empty() ? DefaultAdPlacementsPath() : service.Options().AdPlacementsPath;
    auto book = std::make_shared<AdPlacementBook>(service, LoadAdPlacements(file));
    router.Post("/Client/GetAdPlacements", Access::Player,
                [book](RouteCall& call) { return book->Placements(*call.Player, call.Body); });
    router.Post("/Client/ReportAdActivity", Access::Player,
                [book](RouteCall& call) { return book->Report(*call.Player, call.Body); });
    router.Post("/Client/RewardAdActivity", Access::Player,
                [book](RouteCall& call) { return book->Reward(*call.Player, call.Body); });
}

} // namespace backend
