#pragma once

/// What the UI needs of the premium shop before the shop exists: the diamond balance, free boosts, spending, and
/// jobs that diamonds can finish at once. The stand-in has no diamonds.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::UI {

using Core::DiamondSpendReason;

/// A running job that diamonds can finish at once.
class IPremiumBoostable
{
public:
    virtual ~IPremiumBoostable() = default;
    virtual bool ProgressPaused() const = 0;
    virtual void SetProgressPaused(bool paused) = 0;
    /// Applies the paid boost; false when the job could not take it (then nothing was boosted).
    virtual bool BoostWithPremium() = 0;
    virtual DiamondSpendReason PremiumBoostSpendReason() const = 0;
    virtual int32_t GetCurrentBoostPrice() const = 0;
    virtual bool CanUseFreeBoosts() const = 0;
};

class IPremiumShopSystem
{
public:
    virtual ~IPremiumShopSystem() = default;
    virtual bool IsReady() const = 0;
    /// Empty until the backend answered.
    virtual std::optional<int64_t> Diamonds() const = 0;
    virtual bool CanPurchase(int64_t price) const = 0;
    virtual int32_t FreeBoosts() const = 0;
    virtual void SetFreeBoosts(int32_t count) = 0;
    /// True once the diamonds were taken from the balance.
    virtual engine::Task<bool> SpendDiamonds(int32_t amount, DiamondSpendReason reason) = 0;
    /// Gives back diamonds taken for a boost the job then refused; true once they are back in the balance.
    virtual engine::Task<bool> RefundDiamonds(int32_t amount, DiamondSpendReason reason) = 0;
};

/// Until the premium shop is built: never ready, no diamonds, no free boosts, every spend refused.
class NoPremiumShop final : public IPremiumShopSystem
{
public:
    bool IsReady() const override { return false; }
    std::optional<int64_t> Diamonds() const override { return std::nullopt; }
    bool CanPurchase(int64_t) const override { return false; }
    int32_t FreeBoosts() const override { return freeBoosts_; }
    void SetFreeBoosts(int32_t count) override { freeBoosts_ = count; }
    engine::Task<bool> SpendDiamonds(int32_t, DiamondSpendReason) override;
    engine::Task<bool> RefundDiamonds(int32_t, DiamondSpendReason) override;

private:
    int32_t freeBoosts_ = 0;
};

enum class PremiumShopOpenIntentType : int32_t
{
    Diamonds = 0,
    Coins = 1,
    Lands = 2,
    BusinessPoints = 3,
    Certificates = 4,
    AdTicket = 5,
    SpecificProductId = 6,
};

struct PremiumShopOpenIntent
{
    std::string SpecificProductId;
    std::optional<PremiumShopOpenIntentType> Type;
};

/// Asks the HUD to switch to the premium store at a page.
struct StartPremiumStoreViewSignal
{
    PremiumShopOpenIntent Intent;
};

class IPremiumOfferOpener
{
public:
    virtual ~IPremiumOfferOpener() = default;
    virtual void OpenPremiumOffer(const PremiumShopOpenIntent& intent) = 0;
};

} // namespace QMX::UI
