/*
 * Covers two caches: one keeps bytes in files on disk under a key and a tag, the other remembers
 * the component found on a scene object. The file cache answers only when the stored tag equals
 * the requested one, and it must be initialised before it stores anything. The component cache
 * throws when the component is missing.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/ComponentCache.hpp"
#include "core/util/FileCacheProvider.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::Core;

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Members are built in this order: the temporary folder, a reference to its path, then the cache
// on that path. Moving the cache up would have it read an unset reference.
class FileCache : public ::testing::Test
{
protected:
    void SetUp() override { cache_.Initialize(); }
    std::filesystem::path Folder() const { return root_ / "qmx_temp_cache"; }

    qmxtest::TestFolder folder_{"qmx-cache"};
    const std::filesystem::path& root_ = folder_.Path();
    FileCacheProvider cache_{root_};
};

TEST_F(FileCache, TagDecidesHitOrMiss)
{
    ASSERT_TRUE(cache_.IsAvailable());
    cache_.StoreBytes("atlas", "v1", Bytes("old"));
    EXPECT_EQ(cache_.GetBytes("atlas", "v1"), Bytes("old"));
    EXPECT_FALSE(cache_.GetBytes("atlas", "V1").has_value()); // exact, case-sensitive
    EXPECT_FALSE(cache_.GetBytes("atlas", "v2").has_value());
    // A store under a new tag replaces the old entry, as a key has one data file and one tag file.
    cache_.StoreBytes("atlas", "v2", Bytes("new"));
    EXPECT_EQ(cache_.GetBytes("atlas", "v2"), Bytes("new"));
    EXPECT_FALSE(cache_.GetBytes("missing", "v1").has_value());
    std::ifstream tag(Folder() / "atlas.tag");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(tag), {}), "v2"); // no line end added
    // The temporary file used while storing must be gone afterwards.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "atlas.tmp"));
}

TEST_F(FileCache, InterruptedStoreReadsAsMiss)
{
    cache_.StoreBytes("borders", "v1", Bytes("data"));
    // A store cut short after the data was replaced leaves no tag behind.
    std::filesystem::remove(Folder() / "borders.tag");
    // The data file is still there, but without a tag nothing proves it complete, so the entry
    // counts as missing.
    EXPECT_FALSE(cache_.GetBytes("borders", "v1").has_value());
}

TEST_F(FileCache, KeysMustBePlainFileNames)
{
    engine::ScopedMemorySink sink;
    // These keys would name a path outside the cache folder or inside a subfolder of it, so both
    // storing and reading refuse them.
    for (const char* key : {"../escape", "a/b", "a\\b", "..", ""}) {
        cache_.StoreBytes(key, "v", Bytes("x"));
        EXPECT_FALSE(cache_.GetBytes(key, "v").has_value()) << key;
    }
    // This is where "../escape" would have landed, one level above the cache folder.
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "a"));
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "Refused cache key"));
}

TEST(FileCacheUnavailable, BeforeInitializeOrWithoutFolder)
{
    const qmxtest::TestFolder folder;
    const auto root = folder.Path();
    FileCacheProvider notYet(root);
    // A store before Initialize is dropped quietly: no exception and no file.
    notYet.StoreBytes("k", "v", Bytes("x"));
    EXPECT_FALSE(notYet.GetBytes("k", "v").has_value());
    EXPECT_FALSE(std::filesystem::exists(root / "qmx_temp_cache" / "k"));

    FileCacheProvider blank{std::filesystem::path()};
    blank.Initialize();
    EXPECT_FALSE(blank.IsAvailable());
}

struct Collider final : engine::Component
{};

TEST(ComponentCache, FindsOnceAndNamesWhatIsMissing)
{
    engine::SceneManager scenes;
    auto& scene = scenes.CreateScene("Main");
    auto& withIt = scene.CreateObject("Road");
    auto& collider = withIt.AddComponent<Collider>();
    auto& without = scene.CreateObject("Tree");
    ComponentCache<Collider> cache;
    EXPECT_EQ(&cache.Find(withIt), &collider);
    EXPECT_EQ(&cache.Find(withIt), &collider);
    // The second Find came from the cache; a repeated lookup adds no entry.
    EXPECT_EQ(cache.Count(), 1u);
    // Two rounds show that a failed lookup isn't remembered as a result: the second one throws the
    // same message again.
    for (int i = 0; i < 2; ++i) {
        try {
            cache.Find(without);
            FAIL();
        } catch (const InvalidOperationError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("Collider is missing on Tree"), std::string::npos) << text;
        }
    }
}

} // namespace
