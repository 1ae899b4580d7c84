#include <gtest/gtest.h>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "engine/tasks/Task.hpp"

using namespace QMX::Core;

namespace {

// The stand-ins answer without waiting, so these finish inside the call.
engine::Task<> Collect(engine::Task<bool> task, std::optional<bool>& out)
{
    out = co_await task;
}

TEST(StandIns, NoDiamonds)
{
    NoPremiumShop shop;
    EXPECT_FALSE(shop.IsReady());
    EXPECT_FALSE(shop.Diamonds());
    EXPECT_FALSE(shop.CanPurchase(0));
    std::optional<bool> spent;
    engine::Task<> spend = Collect(shop.SpendDiamonds(5, DiamondSpendReason::BoostPurchase), spent);
    ASSERT_TRUE(spent);
    EXPECT_FALSE(*spent);
    shop.SetFreeBoosts(1);
    EXPECT_EQ(shop.FreeBoosts(), 1);
}

} // namespace
