/*
 * Keeps one table of code names and numbers and expands it twice, into the enumerators of an enum
 * and into the cases of a switch, so the two cannot drift apart. The lookup goes from a number to
 * its name; a caller holding the enum is passed on to the overload that takes an int. A new code
 * needs just a new row, which both expansions pick up. Nothing here holds state, and the lookups
 * can run at compile time.
 */
#pragma once

/// The backend's error codes as they travel: the number as "errorCode", the name as "error".

#include <string_view>

// One row per code that both the service and the game's SDK speak: X(name, number). The numbers are on the
// wire; never renumber a row.
#define QMX_WIRE_ERROR_CODES(X)                                                                                        \
    X(Success, 0)                                                                                                      \
    X(Unknown, 1)                                                                                                      \
    X(InvalidParams, 1000)                                                                                             \
    X(AccountNotFound, 1001)                                                                                           \
    X(AccountAlreadyLinked, 1011)                                                                                      \
    X(LinkedAccountAlreadyClaimed, 1012)                                                                               \
    X(AccountNotLinked, 1014)                                                                                          \
    X(InvalidAuthCode, 1020)                                                                                           \
    X(ItemNotFound, 1047)                                                                                              \
    X(InsufficientFunds, 1059)                                                                                         \
    X(ReceiptAlreadyUsed, 1064)                                                                                        \
    X(InvalidReceipt, 1065)                                                                                            \
    X(WrongVirtualCurrency, 1066)                                                                                      \
    X(WrongPrice, 1067)                                                                                                \
    X(NoRemainingUses, 1069)                                                                                           \
    X(UnknownError, 1039)                                                                                              \
    X(InvalidRequest, 1071)                                                                                            \
    X(NotAuthenticated, 1074)                                                                                          \
    X(SessionTicketExpired, 1075)                                                                                      \
    X(NotAuthorized, 1089)                                                                                             \
    X(InternalServerError, 1110)                                                                                       \
    X(ServiceUnavailable, 1123)                                                                                        \
    X(BuildNotAvailable, 1132)                                                                                         \
    X(RequestTooLarge, 1181)                                                                                           \
    X(APIRequestLimitExceeded, 1199)                                                                                   \
    X(StoreNotFound, 1221)                                                                                             \
    X(CloudScriptFunctionNotFound, 1300)                                                                               \
    X(AllAdPlacementViewsAlreadyConsumed, 1397)                                                                        \
    X(NotImplemented, 1515)

namespace wire {

// The underlying type is fixed, so a cast from an int without a row is still well defined; the
// result matches no enumerator, and a switch over it needs a default path.
enum class ErrorCode : int
{
// X(ItemNotFound, 1047) becomes `ItemNotFound = 1047,`. With each number written out, row order
// does not matter: UnknownError (1039) stands after NoRemainingUses (1069) and keeps its value.
#define QMX_WIRE_ERROR_ENUM(name, number) name = number,
    QMX_WIRE_ERROR_CODES(QMX_WIRE_ERROR_ENUM)
#undef QMX_WIRE_ERROR_ENUM
};

/// The name of a wire code; empty for a number the table does not hold.
constexpr std::string_view ErrorName(int number)
{
    switch (number) {
// X(ItemNotFound, 1047) becomes a case for 1047 returning "ItemNotFound", so renaming a row
// changes the text as well as the enumerator. Two rows with the same number fail to compile here
// as duplicate case labels, though the enum alone would accept them. The literals live as long as
// the program, so the returned view does not dangle.
#define QMX_WIRE_ERROR_NAME(name, number)                                                                              \
    case number:                                                                                                       \
        return #name;
        QMX_WIRE_ERROR_CODES(QMX_WIRE_ERROR_NAME)
#undef QMX_WIRE_ERROR_NAME
    }
    // 1048, for one, ends here. The view's data() is null, so test empty() before passing the
    // pointer on as a C string.
    return {};
}

constexpr std::string_view ErrorName(ErrorCode code)
{
    // The cast selects the int overload; without it the call would resolve to this same function
    // and recurse.
    return ErrorName(static_cast<int>(code));
}

} // namespace wire
