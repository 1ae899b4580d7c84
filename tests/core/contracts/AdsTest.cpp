/*
 * Compares the ad error factories and the category names with literal values. One table covers the
 * text, code and type that the factories give, while the reset time, the wrapped cause and the
 * logged line get tests of their own. The logging test uses the process-wide log, so it adds its
 * sink for one call and takes it out again.
 */
#include "core/contracts/Ads.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"

using namespace QMX::Core;

namespace {

TEST(AdErrors, EachFactoryHasItsMessageCodeAndType)
{
    using Type = AdException::Type;
    // The two timeout rows share code 4005; the suffix given to the factory is appended to TIMEOUT
    // and is all that tells them apart.
    struct Case
    {
        AdException error;
        const char* message;
        int32_t code;
        Type type;
    } const cases[] = {
        {AdException::CreateLimitException({}), "LIMIT_REACHED", 3001, Type::LimitReached},
        {AdException::CreateUnknownException("Shown text"), "Shown text", 3002, Type::Internal},
        {AdException::CreateMisplacedAdException("a", "b"), "MISPLACED_AD", 3003, Type::Internal},
        {AdException::CreateUnpreparedException(), "IS_NOT_PREPARED", 3004, Type::NoAd},
        {AdException::CreateUnrecognizedCategoryException(), "UNRECOGNIZED_CATEGORY", 4002, Type::Internal},
        {AdException::CreatePlayfabManagerInitError(), "PLAYFAB_MANAGER_NOT_INITIALIZED", 4003, Type::Internal},
        {AdException::CreatePlayfabManagerRefreshError(nullptr), "PLAYFAB_MANAGER_REFRESH_ERROR", 4004, Type::Internal},
        {AdException::CreateTimeout("_SHOW"), "TIMEOUT_SHOW", 4005, Type::Network},
        {AdException::CreateTimeout("_IS_PREPARE"), "TIMEOUT_IS_PREPARE", 4005, Type::Network},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.error.what(), c.message);
        EXPECT_EQ(c.error.ErrorCode, c.code) << c.message;
        EXPECT_EQ(c.error.ErrorType, c.type) << c.message;
        // The diagnostic text is the message behind a fixed prefix, so the first row gives
        // CUSTOM_ERROR_LIMIT_REACHED.
        EXPECT_EQ(c.error.DiagnosticError, std::string("CUSTOM_ERROR_") + c.message);
        // The 3001 row must have a reset time even though it was built from {}; the other eight
        // rows must have none.
        EXPECT_EQ(c.error.LimitResetTime.has_value(), c.code == 3001) << c.message;
    }
}

TEST(AdErrors, TheLimitCarriesItsResetTimeAndTheRefreshItsCause)
{
    // A fixed instant counted from the epoch keeps the comparison independent of when the test
    // runs.
    const auto reset = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    EXPECT_EQ(AdException::CreateLimitException(reset).LimitResetTime, reset);
    const AdException refresh =
        AdException::CreatePlayfabManagerRefreshError(std::make_exception_ptr(std::runtime_error("down")));
    // Must stop the test on null, because rethrowing an empty exception_ptr is undefined.
    ASSERT_TRUE(refresh.InnerException);
    EXPECT_THROW(std::rethrow_exception(refresh.InnerException), std::runtime_error);
}

TEST(AdErrors, ANetworkErrorIsInternalAndNumberedAThousandUp)
{
    const AdException e(AdNetworkError{404, "Ads are not available in the editor"});
    EXPECT_STREQ(e.what(), "IS_ERROR_404");
    // 1000 + 404 = 1404, while both texts keep the plain 404.
    EXPECT_EQ(e.ErrorCode, 1404);
    EXPECT_EQ(e.ErrorType, AdException::Type::Internal);
    EXPECT_EQ(e.DiagnosticError, "404: Ads are not available in the editor");
}

TEST(AdErrors, AMisplacedAdvertIsLoggedFirst)
{
    auto log = std::make_shared<engine::MemorySink>();
    // The sink has to be in place before the factory runs, since the line is logged during that
    // call.
    engine::Log::AddSink(log, engine::LogLevel::Verbose);
    (void)AdException::CreateMisplacedAdException("rewarded_1", "rewarded_2");
    engine::Log::RemoveSink(log);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Received ad event for rewarded_2 but expected rewarded_1"));
}

TEST(AdCategories, NamesAsTheEnumerationWritesThem)
{
    EXPECT_STREQ(AdCategoryName(AdCategory::DailyBoxSelfRewarded), "DailyBoxSelfRewarded");
    EXPECT_STREQ(AdCategoryName(AdCategory::DefaultInterstitial), "DefaultInterstitial");
    EXPECT_EQ(std::size(AllAdCategories), 5u);
}

} // namespace
