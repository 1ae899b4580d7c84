// The advert placements' caps are the server's: views are counted per player, a reward needs a started view,
// and nothing the client sends books past the cap, books twice for one view, books for another player or
// resets the count.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BackendFixture.hpp"
#include "backend/AdPlacements.hpp"

namespace backend::test {
namespace {

// These repeat the ids in the placement file that SetUp writes, and have to change together with
// it.
constexpr const char* Rewarded = "R1";
constexpr const char* RewardId = "REWARD1";

// Each test gets a placement file and a backend reading it. The fixture's clock, reached through
// now, counts milliseconds and moves only when a test moves it, so periods can be crossed exactly.
class AdPlacementsTest : public BackendFixture
{
protected:
    // The test's name is part of the file name, so tests running side by side do not overwrite
    // each other's placements.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("qmx-ad-placements-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");

    void SetUp() override
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the backend starts. R1 allows two views in 60 minutes; I1 names no cap.
        std::ofstream(file) << R"({"AppId": "5129043", "Placements": [
            {"PlacementId": "R1", "PlacementName": "Default_Local_Rewarded_Android", "ViewsPerPeriod": 2,
             "ResetMinutes": 60, "RewardId": "REWARD1"},
            {"PlacementId": "I1", "PlacementName": "Interstitial_Android", "ResetMinutes": 30, "RewardId": null}]})";
        BackendOptions o = Options();
        o.AdPlacementsPath = file;
        service = StartEmbeddedBackend(o);
    }
    void TearDown() override
    {
        // The base tears down first, so the placement file is still there while it does.
        BackendFixture::TearDown();
        std::filesystem::remove(file);
    }

    // Reports an activity for the rewarded placement; in these tests 2 starts a view and 1 closes
    // it. emplace leaves an existing key alone, so a PlacementId or RewardId in extra wins over
    // the default, while Activity is always overwritten by the argument.
    Reply Activity(const std::string& ticket, int activity, nlohmann::json extra = nlohmann::json::object())
    {
        extra.emplace("PlacementId", Rewarded);
        extra.emplace("RewardId", RewardId);
        extra["Activity"] = activity;
        return Post("/Client/ReportAdActivity", extra, ticket);
    }
    // Uses the same defaults: passing {"RewardId", "MORE"} sends that id along with the ordinary
    // placement.
    Reply Book(const std::string& ticket, nlohmann::json extra = nlohmann::json::object())
    {
        extra.emplace("PlacementId", Rewarded);
        extra.emplace("RewardId", RewardId);
        return Post("/Client/RewardAdActivity", extra, ticket);
    }
    /// Start, then the reward booking, as one watched advert.
    Reply Watch(const std::string& ticket)
    {
        // A failed start is recorded but does not stop the booking, since a fatal assertion cannot
        // be used in a function that returns a value.
        EXPECT_EQ(Activity(ticket, 2).Status, 200);
        return Book(ticket);
    }
    // Asks the server anew on each call, so the result is the count at that moment. A name that is
    // not listed gives a null value.
    nlohmann::json Placement(const std::string& ticket, const std::string& name)
    {
        Reply r = Post("/Client/GetAdPlacements", {{"AppId", "5129043"}}, ticket);
        EXPECT_EQ(r.Status, 200) << r.Body.dump();
        for (const auto& p : r.Data()["AdPlacements"])
            if (p["PlacementName"] == name) return p;
        return nullptr;
    }
};

TEST_F(AdPlacementsTest, EachPlayerHasTheCapAndItsResetTime)
{
    auto [id, ticket] = Login("ads-player");
    nlohmann::json rewarded = Placement(ticket, "Default_Local_Rewarded_Android");
    EXPECT_EQ(rewarded["PlacementId"], Rewarded);
    EXPECT_EQ(rewarded["RewardId"], RewardId);
    EXPECT_EQ(rewarded["PlacementViewsRemaining"], 2);
    EXPECT_DOUBLE_EQ(rewarded["PlacementViewsResetMinutes"].get<double>(), 60);
    nlohmann::json interstitial = Placement(ticket, "Interstitial_Android");
    EXPECT_FALSE(interstitial.contains("PlacementViewsRemaining")) << "uncapped";

    Reply first = Watch(ticket);
    ASSERT_EQ(first.Status, 200) << first.Body.dump();
    // One of the two views is used, which leaves 1.
    EXPECT_EQ(first.Data()["PlacementViewsRemaining"], 1);
    EXPECT_FALSE(first.Data()["DebugResults"].empty());
    *now += 15 * 60000;
    // The clock has moved 15 × 60000 ms, or 15 minutes. Looking does not use up a view, so 1
    // remains, and 60 − 15 = 45 minutes are left in the period.
    EXPECT_EQ(Placement(ticket, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 1);
    EXPECT_DOUBLE_EQ(Placement(ticket, "Default_Local_Rewarded_Android")["PlacementViewsResetMinutes"].get<double>(),
                     45)
        << "the period counts from its first view";
    auto [other, otherTicket] = Login("another-player");
    EXPECT_EQ(Placement(otherTicket, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 2)
        << "counts are per player";
}

TEST_F(AdPlacementsTest, TheRefusals)
{
    auto [id, ticket] = Login("ads-player");
    auto [otherId, otherTicket] = Login("another-player");
    // The cases share one backend and run in order. The booking without a view has to come first,
    // because the next case starts a view for the same ticket and a plain booking would then no
    // longer lack one.
    struct Case
    {
        const char* name;
        std::function<Reply()> call;
        int status;
        const char* error;
    } const cases[] = {
        {"a reward without a started view", [&] { return Book(ticket); }, 400, "InvalidRequest"},
        {"a booking for another player",
         [&] {
             Activity(ticket, 2);
             return Book(ticket, {{"PlayFabId", otherId}});
         },
         403, "NotAuthorized"},
        {"a start for another player",
         [&] {
             return Activity(ticket, 2, {{"PlayFabId", otherId}});
         },
         403, "NotAuthorized"},
        {"the placement's reward id changed",
         [&] {
             return Book(ticket, {{"RewardId", "MORE"}});
         },
         400, "InvalidParams"},
        {"an unknown placement",
         [&] {
             return Book(ticket, {{"PlacementId", "NOPE"}});
         },
         400, "InvalidParams"},
        {"an activity out of range", [&] { return Activity(ticket, 7); }, 400, "InvalidParams"},
        {"another application",
         [&] {
             return Post("/Client/GetAdPlacements", {{"AppId", "1"}}, ticket);
         },
         400, "InvalidParams"},
        {"no session",
         [&] {
             return Post("/Client/GetAdPlacements", {{"AppId", "5129043"}});
         },
         401, "NotAuthenticated"},
    };
    for (const Case& c : cases) {
        Reply r = c.call();
        EXPECT_EQ(r.Status, c.status) << c.name << ": " << r.Body.dump();
        // A reply without an error field gives an empty string and so fails the comparison instead
        // of throwing.
        EXPECT_EQ(r.Body.value("error", ""), c.error) << c.name;
    }
    // Both players are checked because some requests carried one player's ticket and the other's
    // id; a wrongly accepted one could have landed on either count.
    EXPECT_EQ(Placement(ticket, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 2)
        << "nothing refused was booked";
    EXPECT_EQ(Placement(otherTicket, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 2)
        << "nor for the other player";
}

TEST_F(AdPlacementsTest, AViewIsRewardedOnceAndACloseEndsItUnrewarded)
{
    auto [id, ticket] = Login("ads-player");
    ASSERT_EQ(Watch(ticket).Status, 200);
    // The booking uses up the started view, so a second one without a new start is refused just
    // like a booking that never had a view.
    Reply replay = Book(ticket);
    EXPECT_EQ(replay.Status, 400) << "the same view booked again";
    EXPECT_EQ(replay.Body.value("error", ""), "InvalidRequest");
    ASSERT_EQ(Activity(ticket, 2).Status, 200);
    ASSERT_EQ(Activity(ticket, 1).Status, 200) << "closed early";
    EXPECT_EQ(Book(ticket).Status, 400) << "a closed view earns nothing";
    // Of three booking attempts only the first counted: 2 − 1 = 1. Neither the replay nor the
    // closed view took anything from the cap.
    EXPECT_EQ(Placement(ticket, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 1);
}

TEST_F(AdPlacementsTest, TheCapHoldsUntilItsResetAndNoRequestResetsIt)
{
    auto [id, ticket] = Login("ads-player");
    ASSERT_EQ(Watch(ticket).Status, 200);
    Reply last = Watch(ticket);
    ASSERT_EQ(last.Status, 200);
    EXPECT_EQ(last.Data()["PlacementViewsRemaining"], 0);
    // Starting a view is still accepted at the cap, as Watch expects; it is the booking that is
    // refused, with an error of its own that differs from a missing view.
    Reply past = Watch(ticket);
    EXPECT_EQ(past.Status, 400);
    EXPECT_EQ(past.Body.value("error", ""), "AllAdPlacementViewsAlreadyConsumed");
    // Neither a new login nor a request that asks for a reset gives views back.
    auto [sameId, again] = Login("ads-player");
    EXPECT_EQ(sameId, id);
    // The reply is not checked, because what counts is that the next query still shows 0.
    Post("/Client/GetAdPlacements", {{"AppId", "5129043"}, {"ResetViews", true}}, again);
    EXPECT_EQ(Placement(again, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 0);
    EXPECT_EQ(Watch(again).Status, 400);

    *now += 60 * 60000 - 1;
    again = Login("ads-player").second; // the session ran out meanwhile
    // All views so far were booked at one instant, and the clock now stands 3,599,999 ms after it,
    // one short of the 60-minute period.
    EXPECT_EQ(Watch(again).Status, 400) << "a moment before the reset";
    *now += 1;
    // At exactly 3,600,000 ms the period is over and the full cap is back; the next booking leaves
    // 1 of the 2.
    EXPECT_EQ(Placement(again, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 2) << "reset";
    Reply after = Watch(again);
    ASSERT_EQ(after.Status, 200);
    EXPECT_EQ(after.Data()["PlacementViewsRemaining"], 1);
}

TEST_F(AdPlacementsTest, TheCountOutlivesTheService)
{
    const std::filesystem::path db = file.string() + ".sqlite";
    // Removes a database left by an earlier run, whose counts would otherwise be carried into this
    // one.
    std::filesystem::remove(db);
    BackendOptions o = Options();
    o.AdPlacementsPath = file;
    o.DatabasePath = db.string();
    // Replaces the service from SetUp with one that keeps its data in a file; the later restart
    // uses the same options.
    service = StartEmbeddedBackend(o);
    auto [id, ticket] = Login("ads-player");
    ASSERT_EQ(Watch(ticket).Status, 200);
    ASSERT_EQ(Watch(ticket).Status, 200);
    // The first service is gone before the second opens the database, so the count can only come
    // from the file. Assigning directly would start the new one while the old one still ran.
    service.reset();
    service = StartEmbeddedBackend(o);
    auto [sameId, again] = Login("ads-player");
    // The clock has not moved, so the period is still open and both bookings must still count
    // against it.
    EXPECT_EQ(Placement(again, "Default_Local_Rewarded_Android")["PlacementViewsRemaining"], 0);
    // The service has to let go of the database before its files are deleted. The suffixes are
    // those of SQLite's write-ahead log and its shared-memory index.
    service.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
}

TEST(AdPlacementFiles, BadFilesAreRefusedWithTheirReason)
{
    // One path serves all cases, as opening the stream again replaces the previous text.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qmx-bad-ad-placements.json";
    // The first text is not even an object; each of the others breaks a single rule, namely a zero
    // reset time, a negative cap, a repeated id under two names or a negative minimum view time.
    // The reason is the part of the message that has to point to it.
    struct Case
    {
        const char* text;
        const char* reason;
    } const cases[] = {
        {"[]", "\"AppId\""},
        {R"({"AppId": "1", "Placements": [{"PlacementId": "A", "PlacementName": "N", "ResetMinutes": 0}]})",
         "ResetMinutes"},
        {R"({"AppId": "1", "Placements": [{"PlacementId": "A", "PlacementName": "N", "ResetMinutes": 5,
             "ViewsPerPeriod": -1}]})",
         "ViewsPerPeriod"},
        {R"({"AppId": "1", "Placements": [{"PlacementId": "A", "PlacementName": "N", "ResetMinutes": 5},
             {"PlacementId": "A", "PlacementName": "M", "ResetMinutes": 5}]})",
         "unique"},
        {R"({"AppId": "1", "Placements": [{"PlacementId": "A", "PlacementName": "N", "ResetMinutes": 5,
             "MinViewSeconds": -1}]})",
         "MinViewSeconds"},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        try {
            LoadAdPlacements(file);
            // Reached only if the bad file was accepted. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(file);
    EXPECT_EQ(LoadAdPlacements(DefaultAdPlacementsPath()).Placements.size(), 2u) << "the shipped file reads";
}

// The shipped rewarded placement's adverts play 5 s: a reward booked sooner after the view's start was never
// watched, and refusing it leaves the view open for the booking that comes when the advert has played.
TEST_F(BackendFixture, AShippedAdvertIsRewardedOnlyOnceItHadTimeToPlay)
{
    auto [id, ticket] = Login("quick-watcher");
    // This test runs on the base fixture, so the ids belong to the shipped placement and not to
    // R1.
    const nlohmann::json placement{{"PlacementId", "7A3C2F11D0E94B6A"}, {"RewardId", "5F0B8E2A19C74D33"}};
    nlohmann::json start = placement;
    start["Activity"] = 2;
    ASSERT_EQ(Post("/Client/ReportAdActivity", start, ticket).Status, 200);
    // Each offset is added and then taken back, so all are measured from the start of the view and
    // do not add up. The message is checked as well as the status, because other refusals also
    // answer 400.
    for (int64_t later : {0, 1000, 3999}) {
        *now += later;
        Reply early = Post("/Client/RewardAdActivity", placement, ticket);
        EXPECT_EQ(early.Status, 400) << later;
        EXPECT_NE(early.Body.value("errorMessage", std::string{}).find("after its start"), std::string::npos)
            << early.Body.dump();
        *now -= later;
    }
    *now += 5000;
    // No new start was reported, so this books the view that was refused three times. Exactly 5000
    // ms after its start is already enough.
    Reply watched = Post("/Client/RewardAdActivity", placement, ticket);
    EXPECT_EQ(watched.Status, 200) << watched.Body.dump();
    // The one accepted booking leaves 11, so the shipped cap is 12 and the three early attempts
    // took nothing from it.
    EXPECT_EQ(watched.Data()["PlacementViewsRemaining"], 11);
}

} // namespace
} // namespace backend::test
