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

std::vector<const IPremiumPackage*> PremiumProduct::Packages() const
{
    std::vector<const IPremiumPackage*> packages;
    packages.reserve(PackageList.size());
    for (const PremiumPackage& p : PackageList)
        packages.push_back(&p);
    return packages;
}

engine::Task<bool> NoPremiumPackagePurchase::PurchasePackageAsync(const IPremiumPackage&)
{
    co_return false;
}

} // namespace QMX::Core
