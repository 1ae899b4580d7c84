/*
 * Answers every ad request with a no-ad exception, raised inside the task.
 */
#include "ui/contracts/Ads.hpp"

namespace QMX::UI {

engine::Task<AdResult> NoAdPlatform::ShowAd(AdCategory)
{
    throw AdException(AdException::Type::NoAd, 3004, "CUSTOM_ERROR_NoAdPrepared");
    // Not reached, but its `co_return` makes this a coroutine, so the throw goes through the
    // task's promise.
    co_return AdResult::NoRewardUserCancel;
}

} // namespace QMX::UI
