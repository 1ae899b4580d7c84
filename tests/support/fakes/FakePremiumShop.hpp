#pragma once

/// The premium shop as a test scripts it: a diamond balance, ready or not, spends answered at once or when the
/// test says, and every spend and refund kept.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"

namespace qmxtest {

struct FakePremiumShop final : QMX::Core::IPremiumShopSystem
{
    /// Empty: the backend has not answered yet.
    std::optional<int64_t> Balance = 0;
    bool Ready = true;
    int32_t Boosts = 0;
    /// What a spend answers; true takes the diamonds.
    bool SpendAnswer = true;
    /// False: a spend waits on `Pending` until the test sets its result.
    bool AnswerAtOnce = true;
    std::optional<engine::CompletionSource<bool>> Pending;
    std::vector<std::pair<int32_t, QMX::Core::DiamondSpendReason>> Spends, Refunds;
    std::vector<std::pair<int32_t, QMX::Core::DiamondGrantReason>> Grants;
    /// What a grant answers; true adds the diamonds.
    bool GrantAnswer = true;
    bool RealMoneyStore = false;

    FakePremiumShop() = default;
    explicit FakePremiumShop(std::optional<int64_t> balance) : Balance(balance) {}

    std::vector<int32_t> RefundAmounts() const
    {
        std::vector<int32_t> amounts;
        for (const auto& [amount, reason] : Refunds)
            amounts.push_back(amount);
        return amounts;
    }

    engine::Task<> Init() override { co_return; }
    bool IsReady() const override { return Ready; }
    std::optional<int64_t> Diamonds() const override { return Balance; }
    bool CanPurchase(int64_t price) const override { return Balance && *Balance >= price; }
    int32_t FreeBoosts() const override { return Boosts; }
    void SetFreeBoosts(int32_t count) override { Boosts = count; }
    engine::Task<bool> SpendDiamonds(int32_t amount, QMX::Core::DiamondSpendReason reason) override
    {
        Spends.emplace_back(amount, reason);
        bool taken = SpendAnswer;
        if (!AnswerAtOnce) {
            Pending.emplace();
            taken = co_await Pending->Task();
        }
        if (taken && Balance) *Balance -= amount;
        co_return taken;
    }
    engine::Task<bool> RefundDiamonds(int32_t amount, QMX::Core::DiamondSpendReason reason) override
    {
        Refunds.emplace_back(amount, reason);
        if (Balance) *Balance += amount;
        co_return true;
    }
    engine::Task<bool> GrantDiamonds(int32_t amount, QMX::Core::DiamondGrantReason reason, std::string) override
    {
        Grants.emplace_back(amount, reason);
        if (GrantAnswer && Balance) *Balance += amount;
        co_return GrantAnswer;
    }
    bool IsRealMoneyStoreAvailable() const override { return RealMoneyStore; }
};

} // namespace qmxtest
