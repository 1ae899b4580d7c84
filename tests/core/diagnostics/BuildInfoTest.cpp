/*
 * Checks that BuildInfo parses JSON from a replaceable reader, keeps the result and renders it as
 * text. The reader is global and captures the fixture, so TearDown clears it before the fixture
 * goes.
 */
#include "core/diagnostics/BuildInfo.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using QMX::Core::BuildInfo;

struct Resource : ::testing::Test
{
    int reads = 0;
    std::string text = R"({"InEditorBuild": false, "BuildMachineName": "ci-01", "CommitCount": 1234,
        "CommitHash": "abc", "BranchName": "main", "BuildTime": "2023-05-06T07:08:00+00:00", "IsDebuggable": true})";
    void SetUp() override
    {
        BuildInfo::SetResourceReader([this] {
            ++reads;
            return text;
        });
    }
    void TearDown() override { BuildInfo::SetResourceReader({}); }
};

TEST_F(Resource, ReadOnceAndRendered)
{
    const BuildInfo& info = BuildInfo::Current();
    BuildInfo::Current();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(info.ToDebugString(), "[D] main/1234-abc by ci-01 @ 23.05.06 07:08");
    // The commit count is padded to six digits, 1234 becoming 001234, and joined to the hash with
    // a dot.
    EXPECT_EQ(info.ToAppVersionInfo().VersionName, "001234.abc");
}

TEST_F(Resource, MalformedFailsAndIsReadAgain)
{
    for (const char* bad : {"not json", "[1]", R"({"CommitCount": "many"})", R"({"BuildTime": "yesterday"})"}) {
        text = bad;
        BuildInfo::SetResourceReader([this] {
            ++reads;
            return text;
        });
        EXPECT_THROW(BuildInfo::Current(), std::runtime_error) << bad;
    }
    // The reader is not set again here: a failed read keeps nothing, so the next Current reads
    // this new text.
    text = R"({"CommitCount": 7, "CommitHash": "f00"})";
    EXPECT_EQ(BuildInfo::Current().CommitCount, 7);
}

TEST(BuildInfo, ThePackagedFactsParse)
{
    BuildInfo::SetResourceReader({});
    const BuildInfo& info = BuildInfo::Current();
    EXPECT_FALSE(info.CommitHash.empty());
    EXPECT_GE(info.CommitCount, 0);
}

} // namespace
