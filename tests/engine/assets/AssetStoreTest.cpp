/*
 * Checks reading, listing and path checking of an asset store over a temporary folder tree. The
 * fixture puts the store's root one level below the temporary folder, so a file can sit beside the
 * root and serve as the target that must stay out of reach. Tests then open a store on that root
 * and use relative paths, with symbolic links added where needed. A last test covers how the
 * default root is chosen.
 */
#include "engine/assets/AssetStore.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestFolder.hpp"
#include <gtest/gtest.h>
#include <unistd.h>

using engine::AssetError;
using engine::AssetStore;

namespace {

// A small asset tree with a secret file beside it, outside the root.
class AssetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree has a nested folder to tell recursive from flat listing, and a text file among
        // the JSON files to test the extension filter.
        Write("Definitions/Products/Wood.json", "{}");
        Write("Definitions/Products/Iron.json", "{}");
        Write("Definitions/Products/Extra/Gold.json", "{}");
        Write("Definitions/Products/readme.txt", "notes");
        Write("Localization/en/UI.json", "{\"a\":\"b\"}");
        // The length is given because the data starts with a zero byte; built from the bare
        // literal, the string would be empty.
        Write("bytes.bin", std::string("\0\1\2\xff", 4));
        std::ofstream(base / "secret.txt") << "outside";
    }
    void Write(const std::string& rel, const std::string& text)
    {
        folder.Write(std::filesystem::path("assets") / rel, text);
    }
    qmxtest::TestFolder folder{"qmx-assets"};
    // These two depend on the members above them, so the order of declaration must stay: folder,
    // then base, then root.
    const std::filesystem::path& base = folder.Path();
    const std::filesystem::path root = base / "assets";
};

TEST_F(AssetStoreTest, ReadsTextAndBytesByRelativePath)
{
    AssetStore store(root);
    EXPECT_EQ(store.ReadText("Localization/en/UI.json"), "{\"a\":\"b\"}");
    EXPECT_EQ(store.ReadBytes("bytes.bin"), (std::vector<uint8_t>{0, 1, 2, 0xff}));
    EXPECT_TRUE(store.Exists("Definitions/Products"));
    // A leading "./" and a doubled slash are tolerated and lead to the same file.
    EXPECT_TRUE(store.Exists("./Definitions//Products/Wood.json"));
    EXPECT_FALSE(store.Exists("Definitions/Products/Stone.json"));
    EXPECT_THROW(store.ReadText("Definitions/Products/Stone.json"), AssetError);
    EXPECT_THROW(store.ReadText("Definitions/Products"), AssetError); // a folder is not a file
}

TEST_F(AssetStoreTest, ListsFoldersSortedRecursiveAndFiltered)
{
    AssetStore store(root);
    // Listing is recursive by default and gives paths relative to the root. The order is by
    // character code, so "readme.txt" comes after "Wood.json": capitals sort before small letters.
    EXPECT_EQ(store.List("Definitions/Products"),
              (std::vector<std::string>{"Definitions/Products/Extra/Gold.json", "Definitions/Products/Iron.json",
                                        "Definitions/Products/Wood.json", "Definitions/Products/readme.txt"}));
    // Passing false stays in the one folder, which drops Extra/Gold.json. The extension may be
    // given with or without its dot.
    EXPECT_EQ(store.List("Definitions/Products", false, "json"),
              (std::vector<std::string>{"Definitions/Products/Iron.json", "Definitions/Products/Wood.json"}));
    EXPECT_EQ(store.List("Definitions/Products/", true, ".txt"),
              (std::vector<std::string>{"Definitions/Products/readme.txt"}));
    // A missing folder lists as empty, while a path that leaves the root throws.
    EXPECT_TRUE(store.List("Nope").empty());
    EXPECT_EQ(store.List("", true, ".bin"), (std::vector<std::string>{"bytes.bin"}));
}

TEST_F(AssetStoreTest, PathsThatLeaveTheRootAreRefused)
{
    // One folder link and one file link lead out of the root; the third link stays inside.
    std::filesystem::create_directory_symlink(base, root / "escape");
    std::filesystem::create_symlink(base / "secret.txt", root / "secret-link.txt");
    std::filesystem::create_symlink(root / "bytes.bin", root / "inside-link.bin");
    AssetStore store(root);
    // These cover climbing with "..", absolute paths (refused even when they point into the root),
    // backslashes as separators, and links that lead out.
    const std::string attempts[] = {
        "../secret.txt",
        "Definitions/../../secret.txt",
        "..",
        "/etc/passwd",
        root.string() + "/bytes.bin",
        "Definitions\\..\\..\\secret.txt",
        "escape/secret.txt",
        "secret-link.txt",
        "Definitions/Products/../../../secret.txt",
    };
    for (const auto& attempt : attempts) {
        EXPECT_THROW(store.ReadText(attempt), AssetError) << attempt;
        // Exists throws too instead of answering false, so a refused path is not mistaken for a
        // missing file.
        EXPECT_THROW(store.Exists(attempt), AssetError) << attempt;
        EXPECT_THROW(store.List(attempt), AssetError) << attempt;
    }
    try {
        store.ReadText("../secret.txt");
    } catch (const AssetError& ex) {
        EXPECT_NE(std::string(ex.what()).find("\"../secret.txt\" is refused"), std::string::npos) << ex.what();
    }
    // Links that stay inside are fine; links that lead out are not listed.
    EXPECT_EQ(store.ReadBytes("inside-link.bin").size(), 4u);
    const auto all = store.List("");
    EXPECT_EQ(std::count(all.begin(), all.end(), "secret-link.txt"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "escape/secret.txt"), 0);
    // A name that merely starts with dots is an ordinary name.
    Write("..hidden", "ok");
    EXPECT_EQ(store.ReadText("..hidden"), "ok");
}

TEST_F(AssetStoreTest, RootThatIsItselfALinkWorks)
{
    // The root is reached through a link here, so files under the link's target must still count
    // as inside.
    std::filesystem::create_directory_symlink(root, base / "linked-assets");
    AssetStore store(base / "linked-assets");
    EXPECT_EQ(store.ReadText("Localization/en/UI.json"), "{\"a\":\"b\"}");
    EXPECT_THROW(store.ReadText("../secret.txt"), AssetError);
}

TEST_F(AssetStoreTest, DefaultRootPrefersFlagThenEnvironment)
{
    EXPECT_EQ(AssetStore::FindDefaultRoot("/some/where"), std::filesystem::path("/some/where"));
    ::setenv("QMX_ASSETS", root.c_str(), 1);
    EXPECT_EQ(AssetStore::FindDefaultRoot(), root);
    ::unsetenv("QMX_ASSETS");
    // With neither flag nor variable set, the search ends at a folder named "assets".
    EXPECT_EQ(AssetStore::FindDefaultRoot().filename(), "assets");
}

} // namespace
