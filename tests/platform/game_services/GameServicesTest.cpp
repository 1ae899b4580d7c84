/*
 * Checks the emulated sign-in: server auth codes are handed out only after Authenticate succeeds,
 * differ each time and carry a signature that can be recomputed from the shared secret.
 */
#include "platform/game_services/GameServices.hpp"

#include <gtest/gtest.h>

#include "wire/GameServicesAuthCode.hpp"

namespace platform {

TEST(EmulatedGameServices, CodesAreNewSignedAndOnlyForASignedInPlayer)
{
    EmulatedGameServices games("g-42", "secret");
    EXPECT_TRUE(games.RequestServerAuthCode().empty()); // not signed in
    // An empty string means success, so a different starting value shows that the callback really
    // ran.
    std::string failure = "unset";
    games.Authenticate(false, [&failure](const std::string& f) { failure = f; });
    EXPECT_EQ(failure, "");
    std::string first = games.RequestServerAuthCode();
    std::string second = games.RequestServerAuthCode();
    EXPECT_NE(first, second);
    auto parts = wire::SplitGameServicesAuthCode(first);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->PlayerId, "g-42");
    EXPECT_EQ(parts->Signature, wire::GameServicesSignature("secret", parts->SignedPart));

    // Still signed in here, so the empty code comes from the script alone.
    games.ScriptEmptyCodes(true);
    EXPECT_TRUE(games.RequestServerAuthCode().empty());
    games.SignOut();
    games.ScriptSignIn("Canceled");
    games.Authenticate(true, [&failure](const std::string& f) { failure = f; });
    EXPECT_EQ(failure, "Canceled");
    EXPECT_FALSE(games.IsSignedIn());
}

} // namespace platform
