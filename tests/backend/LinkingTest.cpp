// Linking game-services accounts and device ids, as the account menu and the save conflict window use it.

#include "BackendFixture.hpp"

namespace backend::test {

using nlohmann::json;

using LinkingTest = BackendFixture;

namespace {
std::string Code(const std::string& player)
{
    // The key has to be the one the backend under test checks codes with, or even the plain link
    // below would be refused.
    return MakeGameServicesAuthCode("test-games-secret", player);
}
} // namespace

// Logging in with g-1 shows who holds the link at each stage: a after linking, still a after the
// refusals, b after the forced link, nobody after the unlink.
TEST_F(LinkingTest, AGameServicesAccountLinksToOneAccountUnlessForced)
{
    auto [a, ticketA] = Login("device-a");
    auto [b, ticketB] = Login("device-b");
    EXPECT_EQ(Post("/Client/LinkGoogleAccount", {{"ServerAuthCode", Code("g-1")}}, ticketA).Status, 200);
    // Without CreateAccount this login can only find an existing link, so the id it returns proves
    // the link was stored.
    auto viaGames = Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", Code("g-1")}});
    EXPECT_EQ(viaGames.Data()["PlayFabId"], a);

    // Each row breaks one rule: b has no link of its own but g-1 is taken, while a holds g-1 and
    // g-2 is free. The forged row also names the taken g-1, so its InvalidAuthCode shows that the
    // code is checked before the claim.
    struct Case
    {
        const char* what;
        std::string ticket;
        json body;
        const char* error;
    } const refused[] = {
        {"claimed by another account", ticketB, {{"ServerAuthCode", Code("g-1")}}, "LinkedAccountAlreadyClaimed"},
        {"the account has one already", ticketA, {{"ServerAuthCode", Code("g-2")}}, "AccountAlreadyLinked"},
        {"a forged code", ticketB, {{"ServerAuthCode", Code("g-1") + "0"}}, "InvalidAuthCode"},
    };
    for (auto const& c : refused) {
        auto r = Post("/Client/LinkGoogleAccount", c.body, c.ticket);
        EXPECT_EQ(r.Status, 400) << c.what;
        EXPECT_EQ(r.Body["error"], c.error) << c.what;
    }
    EXPECT_EQ(Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", Code("g-1")}}).Data()["PlayFabId"], a);

    auto forced = Post("/Client/LinkGoogleAccount", {{"ServerAuthCode", Code("g-1")}, {"ForceLink", true}}, ticketB);
    EXPECT_EQ(forced.Status, 200) << forced.Body.dump();
    EXPECT_EQ(Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", Code("g-1")}}).Data()["PlayFabId"], b);

    EXPECT_EQ(Post("/Client/UnlinkGoogleAccount", json::object(), ticketB).Status, 200);
    // The same call again finds no link left on b, which is an error rather than a silent success.
    auto twice = Post("/Client/UnlinkGoogleAccount", json::object(), ticketB);
    EXPECT_EQ(twice.Body["error"], "AccountNotLinked");
    EXPECT_EQ(Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", Code("g-1")}}).Body["error"],
              "AccountNotFound");
}

TEST_F(LinkingTest, AForcedDeviceLinkMovesTheDeviceToTheCaller)
{
    // Both logins create an account, so dev-1 and g-9 start on separate ones and the link has
    // something to move.
    auto first = Post("/Client/LoginWithAndroidDeviceID", {{"AndroidDeviceId", "dev-1"}, {"CreateAccount", true}});
    std::string deviceAccount = first.Data()["PlayFabId"];
    auto games = Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", Code("g-9")}, {"CreateAccount", true}});
    std::string gamesAccount = games.Data()["PlayFabId"];
    std::string ticket = games.Data()["SessionTicket"];

    auto unforced = Post("/Client/LinkAndroidDeviceID", {{"AndroidDeviceId", "dev-1"}}, ticket);
    EXPECT_EQ(unforced.Body["error"], "LinkedAccountAlreadyClaimed");
    auto forced = Post(
        "/Client/LinkAndroidDeviceID",
        {{"AndroidDeviceId", "dev-1"}, {"AndroidDevice", "desktop"}, {"OS", "Linux"}, {"ForceLink", true}}, ticket);
    EXPECT_EQ(forced.Status, 200) << forced.Body.dump();
    // CreateAccount is left out so that a lost link fails here instead of making a third account.
    auto again = Post("/Client/LoginWithAndroidDeviceID", {{"AndroidDeviceId", "dev-1"}});
    EXPECT_EQ(again.Data()["PlayFabId"], gamesAccount);
    // Were both ids the same, the check above would pass without any move.
    EXPECT_NE(gamesAccount, deviceAccount);
}

} // namespace backend::test
