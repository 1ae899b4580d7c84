/*
 * Loads small JSON definitions from a temporary asset folder and checks which ones a definition
 * library keeps. A test writes its files first and then builds the library, which runs the loader
 * function on them and logs duplicates and failures. The loader decides whether a file is of its
 * kind and fills the definition; the library provides lookup by name.
 */
#include "core/shared/DefinitionLibrary.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"

namespace {

using QMX::Core::Definition;
using QMX::Core::DefinitionLibrary;

// Tier starts at 0, which counts as invalid, so a definition whose tier was not filled in does not
// pass as valid.
struct ProductDefinition final : Definition
{
    int Tier = 0;
    bool IsDefinitionValid() const override { return Tier > 0; }
};

// A null result means that the file is not meant for this library. Kind is checked before Tier
// because a file of another kind may have no Tier, as Van.json shows. A file without Kind counts
// as a product.
std::shared_ptr<ProductDefinition> LoadProduct(const engine::DefinitionReader& r)
{
    if (r.Optional<std::string>("Kind", "Product") != "Product") return nullptr; // another kind of asset
    auto d = std::make_shared<ProductDefinition>();
    d->Tier = r.Required<int>("Tier");
    return d;
}

// A throw-away asset root with files laid out as a designer would.
class DefinitionFolder : public ::testing::Test
{
protected:
    void Write(const std::string& rel, const std::string& text) { folder_.Write(rel, text); }
    qmxtest::TestFolder folder_{"qmx-defs"};
    // Refers into folder_, so it has to be declared after it.
    const std::filesystem::path& root_ = folder_.Path();
};

// The name comes from the file name without folder or extension, so Wood.json in Products and in
// Zz collide. Van is skipped and not included in the logged total of 2.
TEST_F(DefinitionFolder, LoadsEveryKindFileAndSkipsDuplicates)
{
    Write("Definitions/Products/Wood.json", R"({"Tier": 1})");
    Write("Definitions/Products/Iron.json", R"({"Tier": 2})");
    Write("Definitions/Zz/Wood.json", R"({"Tier": 9})");
    Write("Definitions/Vehicles/Van.json", R"({"Kind": "Vehicle"})");
    engine::ScopedMemorySink sink;
    const engine::AssetStore store(root_);
    DefinitionLibrary<ProductDefinition> library(store, &LoadProduct);
    ASSERT_EQ(library.Definitions().size(), 2u);
    EXPECT_EQ(library.Find("Wood")->Tier, 1); // the first in path order stays
    EXPECT_EQ(library.Find("Iron")->Name(), "Iron");
    EXPECT_EQ(library.Find("Van"), nullptr);
    // Counts the messages instead of just finding one, so that a duplicate reported twice would
    // fail.
    size_t duplicates = 0;
    for (const auto& e : sink->Events())
        if (e.Level == engine::LogLevel::Error &&
            e.Message.find("duplicate with duplicate name: Wood.") != std::string::npos)
            ++duplicates;
    EXPECT_EQ(duplicates, 1u);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Information, "Loaded 2 definitions of type"));
}

// One file has a tier of the wrong type and one is cut off in the middle; neither may stop
// Good.json from loading.
TEST_F(DefinitionFolder, MalformedFileNamesFileAndField)
{
    Write("Definitions/Products/Bad.json", R"({"Tier": "high"})");
    Write("Definitions/Products/Broken.json", R"({"Tier": )");
    Write("Definitions/Products/Good.json", R"({"Tier": 3})");
    engine::ScopedMemorySink sink;
    DefinitionLibrary<ProductDefinition> library(engine::AssetStore(root_), &LoadProduct);
    EXPECT_EQ(library.Definitions().size(), 1u);
    bool namedField = false, namedBroken = false;
    for (const auto& m : sink->Messages()) {
        // File and field must appear in the same message, or a designer could not tell which file
        // to correct.
        if (m.find("Bad.json") != std::string::npos && m.find("Tier") != std::string::npos) namedField = true;
        if (m.find("Broken.json") != std::string::npos) namedBroken = true;
    }
    EXPECT_TRUE(namedField);
    EXPECT_TRUE(namedBroken);
}

TEST_F(DefinitionFolder, MissingFolderLoadsNothing)
{
    // Nothing was written, so there is no Definitions folder; the result is an empty library and
    // not an exception.
    DefinitionLibrary<ProductDefinition> library(engine::AssetStore(root_), &LoadProduct);
    EXPECT_TRUE(library.Definitions().empty());
}

} // namespace
