#pragma once

/// What a press-and-hold tooltip shows: an icon (an emoji, empty for none), a header and a rich text, and the
/// decorators that append a line to another payload's text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace QMX::UI {

class ITooltipPayload
{
public:
    virtual ~ITooltipPayload() = default;
    virtual std::string Icon() const = 0;
    virtual std::string Header() const = 0;
    virtual std::string Text() const = 0;
};

class CustomTooltipPayload final : public ITooltipPayload
{
public:
    CustomTooltipPayload(std::string icon, std::string header, std::string text)
        : icon_(std::move(icon)), header_(std::move(header)), text_(std::move(text))
    {}
    std::string Icon() const override { return icon_; }
    std::string Header() const override { return header_; }
    std::string Text() const override { return text_; }

private:
    std::string icon_, header_, text_;
};

/// A product as its tooltip shows it; the product view reads this, never the three base operations.
class IProductTooltipData
{
public:
    virtual ~IProductTooltipData() = default;
    virtual std::string ProductIcon() const = 0;
    virtual std::string ProductName() const = 0;
    virtual int64_t Amount() const = 0;
    virtual int64_t DeliveredAmount() const = 0;
    virtual int64_t ReservedAmount() const = 0;
    struct Producer
    {
        std::string Icon;
        std::string Name;
        std::string ParentRegionName;
        bool Locked = false;
    };
    /// None when no building or chain produces it.
    virtual std::optional<Producer> GetProducer() const = 0;
    /// Made in another region than the current one, while a region is shown.
    virtual bool IsImported() const = 0;
};

struct ProductIconTooltipSettings
{
    bool ShowAmount = true;
};

/// Shown with the product view; the three base operations throw.
class ProductTooltipPayload final : public ITooltipPayload
{
public:
    ProductTooltipPayload(std::shared_ptr<const IProductTooltipData> product,
                          std::optional<ProductIconTooltipSettings> settings)
        : Product(std::move(product)), Settings(settings)
    {}
    std::shared_ptr<const IProductTooltipData> Product;
    std::optional<ProductIconTooltipSettings> Settings;
    std::string Icon() const override;
    std::string Header() const override;
    std::string Text() const override;
};

class HotSpecialOfferBonusTooltipDecorator final : public ITooltipPayload
{
public:
    explicit HotSpecialOfferBonusTooltipDecorator(std::shared_ptr<const ITooltipPayload> payload)
        : payload_(std::move(payload))
    {}
    std::string Icon() const override { return payload_->Icon(); }
    std::string Header() const override { return payload_->Header(); }
    std::string Text() const override;

private:
    std::shared_ptr<const ITooltipPayload> payload_;
};

class HotSpecialOfferBonusCurrencyTooltipDecorator final : public ITooltipPayload
{
public:
    /// `currencyIconTag` is the currency's in-text icon.
    HotSpecialOfferBonusCurrencyTooltipDecorator(std::shared_ptr<const ITooltipPayload> payload, int bonusAmount,
                                                 std::string currencyIconTag)
        : payload_(std::move(payload)), bonus_(bonusAmount), icon_(std::move(currencyIconTag))
    {}
    std::string Icon() const override { return payload_->Icon(); }
    std::string Header() const override { return payload_->Header(); }
    std::string Text() const override;

private:
    std::shared_ptr<const ITooltipPayload> payload_;
    int bonus_;
    std::string icon_;
};

class UpgradeInfoTooltipDecorator final : public ITooltipPayload
{
public:
    explicit UpgradeInfoTooltipDecorator(std::shared_ptr<const ITooltipPayload> payload) : payload_(std::move(payload))
    {}
    std::string Icon() const override { return payload_->Icon(); }
    std::string Header() const override { return payload_->Header(); }
    std::string Text() const override;

private:
    std::shared_ptr<const ITooltipPayload> payload_;
};

} // namespace QMX::UI
