/*
 * Exercises a throwing check and a logging check that build their text from the member name, the
 * file name without its directory, and the line. The log is captured by a scoped sink, which must
 * exist before the check fails.
 */
#include "core/util/Ensure.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using QMX::Core::Ensure;
using QMX::Core::InvalidOperationError;

TEST(Ensure, ThatThrowsWithTheAssertionText)
{
    try {
        Ensure::That(false, "x", "Load", "C:\\src\\SaveStore", 12);
        FAIL();
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Assertion failed (x) in Load at SaveStore:12");
    }
    EXPECT_NO_THROW(Ensure::That(true, "x"));
}

TEST(Ensure, ShouldLogsAndReturnsFalse)
{
    engine::ScopedMemorySink sink;
    EXPECT_TRUE(Ensure::Should(true));
    EXPECT_EQ(sink->Count(), 0u);
    // The expected line is computed from here, so the failing call must stay directly below.
    const int line = __LINE__ + 1;
    EXPECT_FALSE(Ensure::Should(false));
    ASSERT_EQ(sink->Count(), 1u);
    const auto event = sink->Events().front();
    EXPECT_EQ(event.Level, engine::LogLevel::Error);
    EXPECT_EQ(event.Message, "Assertion failed in TestBody at EnsureTest.cpp:" + std::to_string(line));
}

TEST(Ensure, MemberNames)
{
    struct Case
    {
        // The return type, scopes, template arguments, parameter list and trailing "[with ...]"
        // are dropped; a bare name passes through unchanged.
        const char* signature;
        const char* member;
    } const cases[] = {
        {"void QMX::Persistence::SaveStore::Load(int)", "Load"},
        {"int main()", "main"},
        {"virtual void {anonymous}::Foo_Test::TestBody()", "TestBody"},
        {"T QMX::Box<T>::Get<U>() [with T = int]", "Get"},
        {"Load", "Load"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ensure::MemberName(c.signature), c.member) << c.signature;
}

} // namespace
