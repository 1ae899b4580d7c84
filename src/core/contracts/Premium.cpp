#include "core/contracts/Premium.hpp"

namespace QMX::Core {

std::vector<const IPremiumPackage*> PremiumProduct::Packages() const
{
    std::vector<const IPremiumPackage*> packages;
    packages.reserve(PackageList.size());
    for (const PremiumPackage& p : PackageList)
        packages.push_back(&p);
    return packages;
}

} // namespace QMX::Core
