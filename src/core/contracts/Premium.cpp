/*
 * A premium shop and package purchase that do nothing: initialisation finishes without waiting,
 * and spending, refunding and buying answer false whatever the arguments.
 */
#include "core/contracts/Premium.hpp"

namespace QMX::Core {

engine::Task<> NoPremiumShop::Init()
{
    co_return;
}

engine::Task<bool> NoPremiumShop::SpendDiamonds(int32_t, DiamondSpendReason)
{
    co_return false;
}

engine::Task<bool> NoPremiumShop::RefundDiamonds(int32_t, DiamondSpendReason)
{
    co_return false;
}

engine::Task<bool> NoPremiumPackagePurchase::PurchasePackageAsync(const IPremiumPackage&)
{
    co_return false;
}

} // namespace QMX::Core
