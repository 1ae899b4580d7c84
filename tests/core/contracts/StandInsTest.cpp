/*
 * Checks that NoAdPlatform answers a request to show an ad with the not-prepared error, which a
 * coroutine catches and hands back for inspection.
 */
#include <gtest/gtest.h>

#include "core/contracts/Ads.hpp"
#include "core/contracts/Tutorial.hpp"
#include "engine/tasks/Task.hpp"

using namespace QMX::Core;

namespace {

// The stand-ins answer without waiting, so these finish inside the call.
engine::Task<> CollectAd(engine::Task<AdResult> task, std::exception_ptr& error)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
}

TEST(StandIns, NoAdverts)
{
    NoAdPlatform ads;
    // The coroutine holds a reference to this, so it is declared before the task and destroyed
    // after it.
    std::exception_ptr error;
    engine::Task<> show = CollectAd(ads.ShowAd(AdCategory::DailyBoxSelfRewarded), error);
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const AdException& ex) {
        EXPECT_EQ(ex.ErrorType, AdException::Type::NoAd);
        EXPECT_EQ(ex.ErrorCode, 3004);
    }
}

} // namespace
