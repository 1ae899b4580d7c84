// Reward diamonds over loopback: each grant names the earning it is for, and the backend pays an earning once, at
// most what it holds, within what a day of play can earn; the minting run of a fresh account gets nothing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/backend/BackendFixture.hpp"

namespace backend::test {

using nlohmann::json;

namespace {

constexpr int64_t DayMs = 24LL * 3600 * 1000;

class RewardClaims : public BackendFixture
{
protected:
    int requestCounter = 0;

    Reply Grant(const std::string& ticket, const std::string& reason, json amount, const json& claim = nullptr)
    {
        json body{{"VirtualCurrency", "DI"},
                  {"Amount", amount},
                  {"Reason", reason},
                  {"ClientRequestId", "grant-" + std::to_string(++requestCounter)}};
        if (!claim.is_null()) body["Claim"] = claim;
        return Post("/Client/AddUserVirtualCurrency", body, ticket);
    }

    int64_t Balance(const std::string& ticket)
    {
        auto r = Post("/Client/GetUserInventory", json::object(), ticket);
        EXPECT_EQ(r.Status, 200) << r.Body.dump();
        return r.Data()["VirtualCurrency"].value("DI", int64_t{-1});
    }

    /// The boxes' day as the game counts it, here the server's own.
    std::string Today(int64_t offsetDays = 0) const { return std::to_string(*now / DayMs + offsetDays); }
};

} // namespace

// The hostile run's 136 calls: every reward reason at the most one grant could take, until the backend refused,
// made a fresh account 44,500 diamonds. None of them names an earning, so none pays.
TEST_F(RewardClaims, AFreshAccountMintsNothingWithTheRewardReasons)
{
    auto [id, ticket] = Login("minter");
    struct Attack
    {
        const char* Reason;
        int Amount;
        int Calls;
    } const attacks[] = {
        {"StashContent", 500, 11},
        {"FortuneTeller", 100, 11},
        {"RareBox", 500, 11},
        {"TutorialOrder", 100, 6},
        {"RegionLevelUpBox", 500, 11},
        {"RegionTierUpBox", 500, 11},
        {"GreaterOrderBox", 500, 11},
        {"DailyBox", 200, 6},
        {"StandardOrderBox", 200, 26},
        {"PremiumBox", 1000, 11},
        {"PlayerGuidanceTask", 100, 21},
    };
    int calls = 0;
    for (const Attack& a : attacks)
        for (int i = 0; i < a.Calls; ++i, ++calls) {
            auto r = Grant(ticket, a.Reason, a.Amount);
            EXPECT_NE(r.Status, 200) << a.Reason << " " << i;
            EXPECT_FALSE(r.Body.value("errorMessage", std::string{}).empty()) << "says why";
        }
    EXPECT_EQ(calls, 136);
    EXPECT_EQ(Balance(ticket), 0);
}

// Even with made-up claims the same account takes no more than one earning holds, once, and a day of play at most.
TEST_F(RewardClaims, MadeUpClaimsAreHeldToWhatTheGameCanEarn)
{
    auto [id, ticket] = Login("forger");
    int64_t taken = 0;
    for (int level = 1; level <= 400; ++level) {
        const std::string claim = "1591/" + std::to_string(level);
        const bool tier = level % 5 == 0;
        auto r = Grant(ticket, tier ? "RegionTierUpBox" : "RegionLevelUpBox", tier ? 15 : 5, claim);
        if (r.Status == 200) taken += tier ? 15 : 5;
        EXPECT_EQ(Grant(ticket, tier ? "RegionTierUpBox" : "RegionLevelUpBox", 1, claim).Status, 403) << "once";
    }
    EXPECT_EQ(taken, 150 + 90) << "a day's levels and tiers";
    for (int n = 0; n < 100; ++n)
        if (Grant(ticket, "StandardOrderBox", 8, "made-up-" + std::to_string(n)).Status == 200) taken += 8;
    EXPECT_EQ(taken, 150 + 90 + 56);
    EXPECT_EQ(Balance(ticket), taken);
}

TEST_F(RewardClaims, EachEarningPaysOnceWhatItHolds)
{
    auto [id, ticket] = Login("earner");
    struct Case
    {
        const char* What;
        const char* Reason;
        int Amount;
        std::string Claim;
        int Status;
    } const cases[] = {
        {"a region's level", "RegionLevelUpBox", 5, "1591/7", 200},
        {"the same level again", "RegionLevelUpBox", 5, "1591/7", 403},
        {"the same level written otherwise", "RegionLevelUpBox", 5, "1591/07", 403},
        {"the level in another region", "RegionLevelUpBox", 5, "1592/7", 200},
        {"more than a level's box holds", "RegionLevelUpBox", 6, "1591/8", 403},
        {"a tier's level as a level box", "RegionLevelUpBox", 5, "1591/10", 400},
        {"a tier's box", "RegionTierUpBox", 15, "1591/10", 200},
        {"the tier again", "RegionTierUpBox", 15, "1591/10", 403},
        {"a level no tier starts as a tier box", "RegionTierUpBox", 15, "1591/11", 400},
        {"no level", "RegionLevelUpBox", 5, "1591", 400},
        {"a task of the chain", "PlayerGuidanceTask", 2, "52", 200},
        {"the task again", "PlayerGuidanceTask", 1, "52", 403},
        {"a task of the chain as a round", "PlayerGuidanceTask", 1, "53/abc", 400},
        {"a round of a repeatable task", "PlayerGuidanceTask", 1, "180/abc", 200},
        {"another round of it", "PlayerGuidanceTask", 1, "180/abd", 200},
        {"a repeatable task without its round", "PlayerGuidanceTask", 1, "180", 400},
        {"no task at all", "PlayerGuidanceTask", 1, "999/abc", 400},
        {"the tutorial's order", "TutorialOrder", 30, "reward-1", 200},
        {"the tutorial's order under another name", "TutorialOrder", 30, "reward-2", 403},
        {"a reward rolled into an order box", "StandardOrderBox", 2, "reward-3", 200},
        {"the same reward rolled again into that box", "StandardOrderBox", 2, "reward-3", 200},
        {"more than the box's rolls of it", "StandardOrderBox", 6, "reward-3", 403},
        {"a claim that is no id", "RareBox", 2, "../../x", 400},
        {"a box of no bought package", "PremiumBox", 100, "ABCDEF0123456789", 400},
        {"the daily box a board task gives", "DailyBox", 10, "Task/1", 200},
        {"another roll of that box", "DailyBox", 10, "Task/1", 200},
        {"a task box of no task of the chain", "DailyBox", 10, "Task/180", 400},
    };
    int64_t balance = 0;
    for (const Case& c : cases) {
        auto r = Grant(ticket, c.Reason, c.Amount, c.Claim);
        EXPECT_EQ(r.Status, c.Status) << c.What << ": " << r.Body.dump();
        if (r.Status == 200) balance += c.Amount;
    }
    EXPECT_EQ(Balance(ticket), balance);
}

// A daily box pays once a day, three rolls at most; the advert box only for a watched advert the backend booked, the
// premium box only for a player who bought with money.
TEST_F(RewardClaims, DailyBoxesPayOnceADayAndTheAdvertBoxOnlyForAWatchedAdvert)
{
    auto [id, ticket] = Login("daily");
    const std::string freeBox = "FreeBox/" + Today();
    for (int roll = 0; roll < 3; ++roll)
        EXPECT_EQ(Grant(ticket, "DailyBox", 10, freeBox).Status, 200) << roll;
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, freeBox).Status, 403) << "a fourth roll of one box";
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, "FreeBox/" + Today(-3)).Status, 403) << "a day long past";
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, "FreeBox/" + Today(5)).Status, 403) << "a day to come";
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, "CheatBox/" + Today()).Status, 400);
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, "PremiumBox/" + Today()).Status, 403) << "nothing bought";

    const std::string adBox = "AdBox/" + Today();
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, adBox).Status, 403) << "no advert watched";
    const json placement{{"PlacementId", "7A3C2F11D0E94B6A"}, {"RewardId", "5F0B8E2A19C74D33"}};
    json start = placement;
    start["Activity"] = 2;
    ASSERT_EQ(Post("/Client/ReportAdActivity", start, ticket).Status, 200);
    *now += 6000; // the advert plays
    ASSERT_EQ(Post("/Client/RewardAdActivity", placement, ticket).Status, 200);
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, adBox).Status, 200);
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, adBox).Status, 200) << "a second roll of the same box";

    *now += DayMs;
    ticket = Login("daily").second;
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, "FreeBox/" + Today()).Status, 200) << "the next day's box";
    EXPECT_EQ(Grant(ticket, "DailyBox", 10, "AdBox/" + Today()).Status, 403) << "one advert opens one box";
    EXPECT_EQ(Balance(ticket), 60);
}

// A bought package's boxes pay what they can roll: the mega box rolls three of its entries, 500 and 100 diamonds
// the most; nobody else's package pays.
TEST_F(RewardClaims, ABoughtBoxPaysWhatItCanRoll)
{
    auto [id, ticket] = Login("box-buyer");
    auto [otherId, otherTicket] = Login("box-thief");
    service->Data().SetBalance(id, "DI", 300);
    auto bought = Post("/Client/PurchaseItem",
                       {{"ItemId", "1767225600.boxes.mega.one"},
                        {"Price", 300},
                        {"VirtualCurrency", "DI"},
                        {"StoreId", "FullStore"},
                        {"ClientRequestId", "buy-box"}},
                       ticket);
    ASSERT_EQ(bought.Status, 200) << bought.Body.dump();
    const std::string instance = bought.Data()["Items"][0]["ItemInstanceId"];
    EXPECT_EQ(Grant(otherTicket, "PremiumBox", 100, instance).Status, 400) << "another player's package";
    EXPECT_EQ(Grant(ticket, "PremiumBox", 500, instance).Status, 200);
    EXPECT_EQ(Grant(ticket, "PremiumBox", 100, instance).Status, 200);
    EXPECT_EQ(Grant(ticket, "PremiumBox", 1, instance).Status, 403) << "the box holds no more";
    EXPECT_EQ(Balance(ticket), 600);
    EXPECT_EQ(Balance(otherTicket), 0);
}

} // namespace backend::test
