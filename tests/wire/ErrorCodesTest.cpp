/*
 * Pins selected error codes to the numbers and names that clients and server exchange. Each table
 * row is checked in three ways: the enum value against its number, and the name looked up both by
 * enum and by plain number.
 */
#include "wire/ErrorCodes.hpp"

#include <gtest/gtest.h>

namespace wire {

// Both ends read these numbers and names off the wire: a renamed or renumbered row breaks every client.
TEST(WireErrorCodes, NumbersAndNamesAreTheOnesOnTheWire)
{
    // The numbers and names are written out here and not derived from the enum, so an accidental
    // change there makes a row fail. A new code needs its own row to be covered.
    struct Case
    {
        ErrorCode code;
        int number;
        const char* name;
    } const cases[] = {
        {ErrorCode::Success, 0, "Success"},
        {ErrorCode::InvalidParams, 1000, "InvalidParams"},
        {ErrorCode::AccountNotFound, 1001, "AccountNotFound"},
        {ErrorCode::AccountAlreadyLinked, 1011, "AccountAlreadyLinked"},
        {ErrorCode::LinkedAccountAlreadyClaimed, 1012, "LinkedAccountAlreadyClaimed"},
        {ErrorCode::InvalidAuthCode, 1020, "InvalidAuthCode"},
        {ErrorCode::NotAuthenticated, 1074, "NotAuthenticated"},
        {ErrorCode::SessionTicketExpired, 1075, "SessionTicketExpired"},
        {ErrorCode::NotAuthorized, 1089, "NotAuthorized"},
        {ErrorCode::InternalServerError, 1110, "InternalServerError"},
        {ErrorCode::ServiceUnavailable, 1123, "ServiceUnavailable"},
        {ErrorCode::BuildNotAvailable, 1132, "BuildNotAvailable"},
        {ErrorCode::RequestTooLarge, 1181, "RequestTooLarge"},
        {ErrorCode::CloudScriptFunctionNotFound, 1300, "CloudScriptFunctionNotFound"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(static_cast<int>(c.code), c.number) << c.name;
        EXPECT_EQ(ErrorName(c.code), c.name);
        EXPECT_EQ(ErrorName(c.number), c.name);
    }
    // An unknown number gives an empty name, not an exception, so callers have to handle the empty
    // case.
    EXPECT_TRUE(ErrorName(2).empty()); // client-only numbers are not the wire's
    EXPECT_TRUE(ErrorName(16000).empty());
}

} // namespace wire
