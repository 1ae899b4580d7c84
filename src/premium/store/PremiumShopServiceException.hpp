#pragma once

/// The premium shop's error: a class of failure, a code from the shop's table and a text for logs.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/app_store/LocalAppStore.hpp"

namespace QMX::Online {
class PlayfabQmxException;
}

namespace QMX::Premium {

enum class PremiumServiceErrorType : int32_t
{
    NetworkError = 0,
    InternalError = 1,
    PurchaseFailure = 2,
};

/// The named codes of the shop's table; 3400 + r, 5001 + r and 70000 + c are built from their base.
enum class PremiumShopExceptionCode : int32_t
{
    PurchaseAlreadyPending = 600,
    ProductNotFound = 601,
    ProductPriceNotFound = 602,
    FinalizePurchaseAndApplyResultsNoItems = 607,
    FinalizePurchaseAndApplyResultsTooManyItems = 608,
    PreviousPurchaseInProgress = 610,
    PaymentProcessorInitBaseCode = 3400,
    PurchaseFailureBaseCode = 5001,
    Unknown = 9999,
    BackendErrorBaseCode = 70000,
};

class PremiumShopServiceException : public std::runtime_error
{
public:
    PremiumShopServiceException(PremiumServiceErrorType type, std::string diagnostic, int32_t code);
    PremiumShopServiceException(PremiumServiceErrorType type, PremiumShopExceptionCode code, std::string diagnostic);
    /// "Third party payment service error", code base + sub.
    PremiumShopServiceException(PremiumServiceErrorType type, int32_t baseCode, int32_t subCode);
    /// A failed app-store purchase: code 5001 + reason.
    explicit PremiumShopServiceException(platform::AppStorePurchaseFailure reason);
    /// A failed backend call: code 70000 + the backend's code.
    explicit PremiumShopServiceException(const Online::PlayfabQmxException& error);

    PremiumServiceErrorType Type() const { return type_; }
    const std::string& DiagnosticError() const { return diagnostic_; }
    int32_t ErrorCode() const { return code_; }
    std::optional<platform::AppStorePurchaseFailure> PurchaseFailureReason() const { return reason_; }

private:
    PremiumServiceErrorType type_;
    std::string diagnostic_;
    int32_t code_;
    std::optional<platform::AppStorePurchaseFailure> reason_;
};

} // namespace QMX::Premium
