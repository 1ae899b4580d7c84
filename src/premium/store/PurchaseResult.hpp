#pragma once

/// What a purchase gave: completed with the package's grant, or delayed because the app store did not answer in
/// time (it may still complete later).

#include <cstdint>

namespace QMX::Premium {

struct PremiumGrantDefinition;

enum class PaymentResult : int32_t
{
    Completed = 0,
    Delayed = 1,
};

class IPurchaseResult
{
public:
    virtual ~IPurchaseResult() = default;
    virtual PaymentResult GetPaymentResult() const = 0;
    /// None when delayed.
    virtual const PremiumGrantDefinition* Content() const = 0;
};

class PurchaseResult final : public IPurchaseResult
{
public:
    explicit PurchaseResult(PaymentResult result) : result_(result) {}
    explicit PurchaseResult(const PremiumGrantDefinition* content)
        : result_(PaymentResult::Completed), content_(content)
    {}
    PaymentResult GetPaymentResult() const override { return result_; }
    const PremiumGrantDefinition* Content() const override { return content_; }

private:
    PaymentResult result_;
    const PremiumGrantDefinition* content_ = nullptr;
};

} // namespace QMX::Premium
