#include "core/contracts/Ads.hpp"

namespace QMX::Core {

engine::Task<> NoAdPlatform::Load()
{
    co_return;
}

engine::Task<AdResult> NoAdPlatform::ShowAd(AdCategory)
{
    throw AdException(AdException::Type::NoAd, 3004, "CUSTOM_ERROR_NoAdPrepared");
    co_return AdResult::NoRewardUserCancel;
}

} // namespace QMX::Core
