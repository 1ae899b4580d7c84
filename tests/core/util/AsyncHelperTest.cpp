/*
 * Turns callback-style calls into tasks and checks how each outcome arrives. The helper hands the
 * wrapped function its callbacks; the first one called settles the task, and later calls are
 * ignored. A failure comes out of Result as an exception that carries the error.
 */
#include "core/util/AsyncHelper.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using QMX::Core::AsyncException;
using QMX::Core::AsyncHelper;

struct BackendError
{
    int Code = 0;
    // This text becomes the exception's what().
    std::string ToString() const { return "error " + std::to_string(Code); }
};

TEST(AsyncHelper, SuccessCompletesTheTask)
{
    auto task = AsyncHelper::ToAsync<int, BackendError>(
        [](std::function<void(int)> ok, std::function<void(BackendError)>) { ok(42); });
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 42);
}

TEST(AsyncHelper, FirstCallbackDecides)
{
    auto task = AsyncHelper::ToAsync<int, BackendError>(
        [](std::function<void(int)> ok, std::function<void(BackendError)> fail) {
            // The failure comes first, so the success after it must not overwrite it.
            fail(BackendError{1024});
            ok(1);
        });
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    try {
        task.Result();
        FAIL();
    } catch (const AsyncException<BackendError>& e) {
        EXPECT_EQ(e.Result().Code, 1024);
        EXPECT_STREQ(e.what(), "error 1024");
    }
}

TEST(AsyncHelper, SingleCallbackForm)
{
    std::function<void(bool)> later;
    // The callback is kept and called only after ToAsync has returned, so the task has to stay
    // open until then.
    auto task = AsyncHelper::ToAsync<bool>([&](std::function<void(bool)> done) { later = std::move(done); });
    EXPECT_FALSE(task.IsCompleted());
    later(true);
    later(false);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
}

} // namespace
