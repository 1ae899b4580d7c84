/*
 * Names the advert categories and builds the advert layer's errors. An error starts in one of two
 * constructors: one takes what an ad network reported, the other the layer's own text, code and
 * type. The Create functions fill in the second and return the exception instead of throwing it,
 * so raising it is up to the caller.
 */
#include "core/contracts/Ads.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Core {

namespace {
const engine::Logger kLog{"Ads"};
}

const char* AdCategoryName(AdCategory category)
{
    switch (category) {
    case AdCategory::DefaultSelfRewarded:
        return "DefaultSelfRewarded";
    case AdCategory::DefaultInterstitial:
        return "DefaultInterstitial";
    case AdCategory::FortuneTellerSelfRewarded:
        return "FortuneTellerSelfRewarded";
    case AdCategory::DailyBoxSelfRewarded:
        return "DailyBoxSelfRewarded";
    case AdCategory::AdStackingSelfRewarded:
        return "AdStackingSelfRewarded";
    }
    // Reached by a number cast to the enumeration, such as 7; a new enumerator also ends here
    // until it gets its own case.
    return "Unknown";
}

// Network code 509 gives the message IS_ERROR_509, ErrorCode 1509 and a diagnostic that starts
// with "509: ".
AdException::AdException(const AdNetworkError& error)
    : std::runtime_error("IS_ERROR_" + std::to_string(error.Code)), ErrorType(Type::Internal),
      ErrorCode(error.Code + 1000), DiagnosticError(std::to_string(error.Code) + ": " + error.Description)
{}

AdException::AdException(const std::string& text, int32_t code, Type type, std::exception_ptr inner)
    : std::runtime_error(text), ErrorType(type), ErrorCode(code), DiagnosticError("CUSTOM_ERROR_" + text),
      InnerException(std::move(inner))
{}

AdException AdException::CreateLimitException(TimePoint resetTime)
{
    // No constructor takes a reset time, so it is set on a local before the return.
    AdException e("LIMIT_REACHED", 3001, Type::LimitReached);
    e.LimitResetTime = resetTime;
    return e;
}

AdException AdException::CreateUnknownException(const std::string& customPresentableError)
{
    return AdException(customPresentableError, 3002, Type::Internal);
}

AdException AdException::CreateMisplacedAdException(const std::string& expectedAd, const std::string& receivedAd)
{
    kLog.Error("Received ad event for {ReceivedAd} but expected {ExpectedAd}", receivedAd, expectedAd);
    return AdException("MISPLACED_AD", 3003, Type::Internal);
}

AdException AdException::CreateUnpreparedException()
{
    return AdException("IS_NOT_PREPARED", 3004, Type::NoAd);
}

AdException AdException::CreateUnrecognizedCategoryException()
{
    return AdException("UNRECOGNIZED_CATEGORY", 4002, Type::Internal);
}

AdException AdException::CreatePlayfabManagerInitError()
{
    return AdException("PLAYFAB_MANAGER_NOT_INITIALIZED", 4003, Type::Internal);
}

AdException AdException::CreatePlayfabManagerRefreshError(std::exception_ptr innerException)
{
    return AdException("PLAYFAB_MANAGER_REFRESH_ERROR", 4004, Type::Internal, std::move(innerException));
}

AdException AdException::CreateTimeout(const std::string& errorSuffix)
{
    // The suffix is appended as it is: "_SHOW" gives TIMEOUT_SHOW, so the caller supplies any
    // separator.
    return AdException("TIMEOUT" + errorSuffix, 4005, Type::Network);
}

} // namespace QMX::Core
