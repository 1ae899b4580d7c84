/*
 * Keeps running totals per currency type, with separate tables for amounts received and spent.
 */
#include "persistence/records/StatsRecords.hpp"

namespace QMX::Persistence {

namespace {

void AddTo(Dictionary<CurrencyType, double>& totals, CurrencyType type, double amount)
{
    // The table itself can be absent, and the lookup below needs one.
    if (!totals) totals.emplace();
    // Receiving 5 and then 3 of one type leaves 8.
    if (double* existing = totals->Find(type))
        *existing += amount;
    else
        totals->Set(type, amount);
}

} // namespace

void CurrencySystemStatsSaveModel::LogReceive(CurrencyType type, double amountReceived)
{
    AddTo(CurrencyReceived, type, amountReceived);
}

void CurrencySystemStatsSaveModel::LogSpend(CurrencyType type, double amountSpent)
{
    AddTo(CurrencySpent, type, amountSpent);
}

} // namespace QMX::Persistence
