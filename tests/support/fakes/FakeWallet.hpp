#pragma once

/// Balances per currency that spends take from and deposits add to, with every call kept in the order it came.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/currencies/CurrencySystem.hpp"

namespace qmxtest {

struct FakeWallet final : QMX::Economy::ICurrencyManipulation
{
    struct SpendCall
    {
        QMX::Core::CurrencyType Type;
        double Amount;
        QMX::Core::CurrencySpendingReason Reason;
        int32_t Scope;
    };
    struct DepositCall
    {
        QMX::Core::CurrencyType Type;
        double Amount;
        QMX::Core::CurrencyDepositReason Reason;
        int32_t Scope;
    };

    std::map<QMX::Core::CurrencyType, double> Balance;
    /// The spends taken; a refused one is only in the log.
    std::vector<SpendCall> Spends;
    std::vector<DepositCall> Deposits;
    /// "spend 0 100 r3 s-1", "refused 200 5.000000", "deposit 0 100 r8 s-1": type, amount, reason and scope.
    std::vector<std::string> Log;
    /// Runs before a spend looks at the balance: another caller taking it between a check and the spend.
    std::function<void(QMX::Core::CurrencyType)> BeforeSpend;
    /// Endless: every balance reads 1e12, every spend is taken and nothing changes or is kept (benchmarks).
    bool Unlimited = false;
    QMX::Economy::CurrencyChangedEvent Changed;

    std::vector<QMX::Core::CurrencySpendingReason> SpendReasons() const
    {
        std::vector<QMX::Core::CurrencySpendingReason> reasons;
        for (const SpendCall& s : Spends)
            reasons.push_back(s.Reason);
        return reasons;
    }

    QMX::Economy::CurrencyChangedEvent& OnCurrencyChanged() override { return Changed; }
    double GetAbsoluteValue(QMX::Core::CurrencyType type, int32_t) override { return Unlimited ? 1e12 : Balance[type]; }
    bool Spend(QMX::Core::CurrencyType type, double amount, QMX::Core::CurrencySpendingReason reason,
               int32_t scope) override
    {
        if (Unlimited) return true;
        if (BeforeSpend) BeforeSpend(type);
        if (Balance[type] < amount) {
            Log.push_back("refused " + std::to_string(static_cast<int>(type)) + " " + std::to_string(amount));
            return false;
        }
        Balance[type] -= amount;
        Spends.push_back({type, amount, reason, scope});
        Log.push_back(Line("spend", type, amount, static_cast<int>(reason), scope));
        return true;
    }
    void Deposit(QMX::Core::CurrencyType type, double amount, QMX::Core::CurrencyDepositReason reason,
                 int32_t scope) override
    {
        if (Unlimited) return;
        Balance[type] += amount;
        Deposits.push_back({type, amount, reason, scope});
        Log.push_back(Line("deposit", type, amount, static_cast<int>(reason), scope));
    }

private:
    static std::string Line(const char* what, QMX::Core::CurrencyType type, double amount, int reason, int32_t scope)
    {
        return std::string(what) + " " + std::to_string(static_cast<int>(type)) + " " +
               std::to_string(static_cast<int>(amount)) + " r" + std::to_string(reason) + " s" + std::to_string(scope);
    }
};

} // namespace qmxtest
