/*
 * Refuses spending and refunds alike: both tasks finish with false and change nothing.
 */
#include "ui/contracts/Premium.hpp"

namespace QMX::UI {

engine::Task<bool> NoPremiumShop::SpendDiamonds(int32_t, DiamondSpendReason)
{
    co_return false;
}

engine::Task<bool> NoPremiumShop::RefundDiamonds(int32_t, DiamondSpendReason)
{
    co_return false;
}

} // namespace QMX::UI
