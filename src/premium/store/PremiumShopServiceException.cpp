/*
 * Builds the shop's exceptions: each constructor delegates, directly or through another, to the
 * one that stores type, text and numeric code.
 */
#include "premium/store/PremiumShopServiceException.hpp"

#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::Premium {

// The base class is initialised first and copies the text; only then may the member take it by
// move.
PremiumShopServiceException::PremiumShopServiceException(PremiumServiceErrorType type, std::string diagnostic,
                                                         int32_t code)
    : std::runtime_error(diagnostic), type_(type), diagnostic_(std::move(diagnostic)), code_(code)
{}

PremiumShopServiceException::PremiumShopServiceException(PremiumServiceErrorType type, PremiumShopExceptionCode code,
                                                         std::string diagnostic)
    : PremiumShopServiceException(type, std::move(diagnostic), static_cast<int32_t>(code))
{}

// The code is a plain sum: base 3400 with sub code 2 gives 3402.
PremiumShopServiceException::PremiumShopServiceException(PremiumServiceErrorType type, int32_t baseCode,
                                                         int32_t subCode)
    : PremiumShopServiceException(type, "Third party payment service error", baseCode + subCode)
{}

PremiumShopServiceException::PremiumShopServiceException(platform::AppStorePurchaseFailure reason)
    : PremiumShopServiceException(
          PremiumServiceErrorType::PurchaseFailure, platform::AppStorePurchaseFailureName(reason),
          static_cast<int32_t>(PremiumShopExceptionCode::PurchaseFailureBaseCode) + static_cast<int32_t>(reason))
{
    // Set in the body because a delegating constructor cannot initialise members itself. Errors
    // built by the other constructors leave the reason empty.
    reason_ = reason;
}

PremiumShopServiceException::PremiumShopServiceException(const Online::PlayfabQmxException& error)
    : PremiumShopServiceException(PremiumServiceErrorType::InternalError, std::string("Playfab error: ") + error.what(),
                                  static_cast<int32_t>(PremiumShopExceptionCode::BackendErrorBaseCode) +
                                      static_cast<int32_t>(error.Code()))
{}

} // namespace QMX::Premium
