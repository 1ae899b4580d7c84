/*
 * Serves catalog entries straight from fields that a test fills in. A product owns its packages by
 * value and each package owns its price, while the getters hand out references or pointers into
 * that storage, so the product has to outlive whatever a view keeps from it.
 */
#pragma once

/// Products and packages of the premium store as plain values, for views tried without a store.

#include <cstdint>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"

namespace qmxtest {

struct FakePackagePrice final : QMX::Core::IPackagePrice
{
    // Not tied to the display texts: a value of 500 leaves `Display` empty until the test sets it
    // too.
    int32_t PriceValue = 0;
    std::string Display, Discounted;
    QMX::Core::PaymentCurrencyType Currency = QMX::Core::PaymentCurrencyType::Diamonds;
    int32_t Price() const override { return PriceValue; }
    const std::string& DisplayPrice() const override { return Display; }
    const std::string& DiscountedDisplayPrice() const override { return Discounted; }
    QMX::Core::PaymentCurrencyType GetPaymentCurrencyType() const override { return Currency; }
};

struct FakePremiumPackage final : QMX::Core::IPremiumPackage
{
    std::string Id, PackageName, PackageDescription, PackageSticker, Icon;
    FakePackagePrice Price;
    const std::string& PackageId() const override { return Id; }
    const std::string& Name() const override { return PackageName; }
    const std::string& Description() const override { return PackageDescription; }
    const std::string& Sticker() const override { return PackageSticker; }
    const std::string& PackageIcon() const override { return Icon; }
    const QMX::Core::IPackagePrice& PackagePrice() const override { return Price; }
};

struct FakePremiumProduct final : QMX::Core::IPremiumProduct
{
    std::string Id, ProductName, ProductDescription, Icon;
    std::vector<FakePremiumPackage> PackageList;
    // Only a flag: Packages still lists everything when it is true.
    bool Expired = false;
    const std::string& ProductId() const override { return Id; }
    const std::string& Name() const override { return ProductName; }
    const std::string& Description() const override { return ProductDescription; }
    const std::string& ProductIcon() const override { return Icon; }
    // Builds a new vector on each call, in `PackageList` order. Adding to `PackageList` afterwards
    // may move its elements and leave the earlier pointers dangling, so fill the list first.
    std::vector<const QMX::Core::IPremiumPackage*> Packages() const override
    {
        std::vector<const QMX::Core::IPremiumPackage*> packages;
        // Must bind by reference, since a copy would die with each pass and its stored address
        // with it.
        for (const FakePremiumPackage& p : PackageList)
            packages.push_back(&p);
        return packages;
    }
    bool IsExpired() const override { return Expired; }
};

} // namespace qmxtest
