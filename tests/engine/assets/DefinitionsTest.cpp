/*
 * Checks how JSON files become typed definitions and how faults in them are reported. A sample
 * product type and its load function stand at the top, tied to a folder by a DefinitionKind
 * specialization. Loading a whole folder collects an error per bad file and keeps the rest, while
 * loading a single file throws. The last test covers the cache of parsed files that belongs to an
 * asset store and is consulted before the disk.
 */
#include "engine/assets/Definitions.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"

using namespace engine;

namespace {

// The JSON holds these as whole numbers, so the values are part of the file format.
enum class ProductKind
{
    Raw = 0,
    Crafted = 1
};

struct Ingredient
{
    std::string Product;
    int Amount = 0;
};

struct ProductDefinition
{
    std::string Name;
    ProductKind Kind = ProductKind::Raw;
    float BasePrice = 0;
    int64_t Stack = 0;
    bool Tradable = true;
    std::vector<Ingredient> Ingredients;
    std::vector<std::string> Tags;
};

// Turns one JSON object into a product. Name, Kind and BasePrice must be present; the rest fall
// back to defaults. A fault is reported through the reader, which knows the file and the field
// path.
ProductDefinition LoadProduct(const DefinitionReader& r)
{
    ProductDefinition p;
    p.Name = r.Required<std::string>("Name");
    p.Kind = r.RequiredEnum<ProductKind>("Kind");
    p.BasePrice = r.Required<float>("BasePrice");
    // The fallback of 100 applies when the file has no Stack, not the member's own default of 0.
    p.Stack = r.Optional<int64_t>("Stack", 100);
    p.Tradable = r.Optional("Tradable", true);
    // Both lists are optional, and a file without them leaves the vectors empty. Readers made by
    // Array know their index, so a fault inside is named like 'Ingredients[0].Amount'.
    if (r.Has("Ingredients"))
        for (const auto& i : r.Array("Ingredients"))
            p.Ingredients.push_back({i.Required<std::string>("Product"), i.Required<int>("Amount")});
    if (r.Has("Tags")) p.Tags = r.RequiredList<std::string>("Tags");
    // A rule about the value, not its type, is reported the same way and rejects the file.
    if (p.BasePrice < 0) r.Fail("BasePrice", "must not be negative");
    return p;
}

} // namespace

// Tells LoadDefinitions where the files lie and how to read one. It must be declared before the
// first use of LoadDefinitions for this type, and outside the unnamed namespace because it
// specializes an engine template.
template <> struct engine::DefinitionKind<ProductDefinition>
{
    static constexpr std::string_view Folder = "Definitions/Products";
    static ProductDefinition Load(const DefinitionReader& r) { return LoadProduct(r); }
};

namespace {

class DefinitionsTest : public ::testing::Test
{
protected:
    void Write(const std::string& rel, const std::string& text) { folder.Write(rel, text); }
    qmxtest::TestFolder folder{"qmx-defs"};
    const std::filesystem::path& root = folder.Path();
    ScopedMemorySink log;
};

TEST_F(DefinitionsTest, LoadsEveryFileByTypeWithTheFileNameAsId)
{
    Write("Definitions/Products/Wood.json", R"({"Name":"Wood","Kind":0,"BasePrice":1.5,"Tags":["raw","light"]})");
    Write("Definitions/Products/Crafted/Plank.json",
          R"({"Name":"Plank","Kind":1,"BasePrice":4,"Stack":50,"Tradable":false,
              "Ingredients":[{"Product":"Wood","Amount":2}]})");
    Write("Definitions/Products/notes.txt", "not a definition");
    AssetStore store(root);
    const auto set = LoadDefinitions<ProductDefinition>(store);
    ASSERT_TRUE(set.Errors.empty());
    // The text file is ignored and the Crafted subfolder is searched, which leaves two.
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.Items[0].first, "Plank");
    EXPECT_EQ(set.Items[1].first, "Wood");
    // The id is the file name without folder and extension, so "Crafted/Plank.json" is found as
    // "Plank".
    const auto* plank = set.Find("Plank");
    ASSERT_NE(plank, nullptr);
    EXPECT_EQ(plank->Kind, ProductKind::Crafted);
    EXPECT_EQ(plank->Stack, 50);
    EXPECT_FALSE(plank->Tradable);
    ASSERT_EQ(plank->Ingredients.size(), 1u);
    EXPECT_EQ(plank->Ingredients[0].Amount, 2);
    // Wood gives no Stack, so it gets the loader's 100.
    EXPECT_EQ(set.Find("Wood")->Stack, 100);
    EXPECT_EQ(set.Find("Wood")->Tags, (std::vector<std::string>{"raw", "light"}));
    EXPECT_EQ(set.Find("Stone"), nullptr);
}

TEST_F(DefinitionsTest, ErrorsNameTheFileAndTheFieldAndSkipOnlyThatFile)
{
    // One fault per file; the message needs to be only a part of the full error text.
    struct Case
    {
        const char* file;
        const char* json;
        const char* message;
    } const cases[] = {
        {"A.json", R"({"Kind":0,"BasePrice":1})", "Definitions/Products/A.json: field 'Name' is missing"},
        {"B.json", R"({"Name":5,"Kind":0,"BasePrice":1})", "field 'Name' must be a string, not number"},
        {"C.json", R"({"Name":"C","Kind":0.5,"BasePrice":1})", "field 'Kind' must be a whole number"},
        {"D.json", R"({"Name":"D","Kind":0,"BasePrice":1,"Ingredients":[{"Product":"W","Amount":"two"}]})",
         "field 'Ingredients[0].Amount' must be a whole number, not string"},
        {"E.json", R"({"Name":"E","Kind":0,"BasePrice":-1})", "field 'BasePrice' must not be negative"},
        {"F.json", R"({"Name":"F",)", "Definitions/Products/F.json: is not valid JSON"},
        {"G.json", R"([1,2])", "the file must hold one JSON object"},
        {"H.json", R"({"Name":"H","Kind":99999999999,"BasePrice":1})", "field 'Kind' is out of range"},
        {"I.json", R"({"Name":"I","Kind":0,"BasePrice":1,"Tags":["a",3]})", "field 'Tags[1]' must be a string"},
        {"J.json", R"({"Name":"J","Kind":0,"BasePrice":1,"Ingredients":{}})", "field 'Ingredients' must be an array"},
    };
    for (const auto& c : cases)
        Write(std::string("Definitions/Products/") + c.file, c.json);
    // Both files have the id "Good". "Good.json" sorts before "Sub/Good.json", so the first is
    // kept and the twin becomes an error.
    Write("Definitions/Products/Good.json", R"({"Name":"Good","Kind":0,"BasePrice":1})");
    Write("Definitions/Products/Sub/Good.json", R"({"Name":"Twin","Kind":0,"BasePrice":1})");

    AssetStore store(root);
    const auto set = LoadDefinitions<ProductDefinition>(store);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.Find("Good")->Name, "Good"); // first in path order wins
    // The ten bad files plus the duplicate id make 11 errors.
    ASSERT_EQ(set.Errors.size(), std::size(cases) + 1);
    for (const auto& c : cases) {
        const std::string file = std::string("Definitions/Products/") + c.file;
        // Errors are looked up by file, so the check does not depend on their order.
        auto it = std::find_if(set.Errors.begin(), set.Errors.end(), [&](const auto& e) { return e.File() == file; });
        ASSERT_NE(it, set.Errors.end()) << file;
        EXPECT_NE(std::string(it->what()).find(c.message), std::string::npos) << it->what();
        EXPECT_TRUE(log->Contains(LogLevel::Warning, file)) << file;
    }
    EXPECT_TRUE(log->Contains("another definition already has the id \"Good\""));
}

TEST_F(DefinitionsTest, SingleFileLoadThrowsWithFileAndField)
{
    Write("Definitions/One.json", R"({"Name":"X","Kind":"zero","BasePrice":1})");
    AssetStore store(root);
    try {
        // The load function is passed in, so the file need not lie in the folder named by
        // DefinitionKind.
        LoadDefinition<ProductDefinition>(store, "Definitions/One.json", &LoadProduct);
        FAIL() << "expected a DefinitionError";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(e.File(), "Definitions/One.json");
        EXPECT_EQ(e.Field(), "Kind");
    }
    // A missing file and a path outside the root both arrive as DefinitionError, so callers of
    // this function need to catch just one type.
    EXPECT_THROW(LoadDefinition<ProductDefinition>(store, "Definitions/Missing.json", &LoadProduct), DefinitionError);
    EXPECT_THROW(LoadDefinition<ProductDefinition>(store, "../outside.json", &LoadProduct), DefinitionError);
}

TEST_F(DefinitionsTest, APreloadedFileIsParsedOnceAndLaterLookupsFindIt)
{
    Write("Definitions/Products/Wood.json", R"({"Name":"Wood","Kind":0,"BasePrice":2})");
    Write("Definitions/Products/Iron.json", R"({"Name":"Iron","Kind":0,"BasePrice":5})");
    Write("Definitions/Broken.json", "{");
    const AssetStore store(root);
    // A const store still hands out a cache that can be changed.
    ParsedDefinitionFiles& parsed = store.ParsedDefinitions();
    // Load answers true when it parsed the file and false when the file was already held.
    EXPECT_TRUE(parsed.Load(store, "Definitions/Products/Wood.json"));
    EXPECT_FALSE(parsed.Load(store, "Definitions/Products/Wood.json")) << "parsed once";
    EXPECT_THROW(parsed.Load(store, "Definitions/Broken.json"), DefinitionError);
    EXPECT_EQ(parsed.Count(), 1u) << "a file that cannot be parsed is not kept";

    // The preloaded file is answered as it was parsed, even after it changed on disk; another is read afresh.
    Write("Definitions/Products/Wood.json", R"({"Name":"Changed","Kind":0,"BasePrice":2})");
    Write("Definitions/Products/Iron.json", R"({"Name":"Steel","Kind":0,"BasePrice":5})");
    // Wood is in the cache and keeps its old name; Iron was never preloaded, so the new text
    // "Steel" is read from disk.
    const auto set = LoadDefinitions<ProductDefinition>(store);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.Find("Wood")->Name, "Wood");
    EXPECT_EQ(set.Find("Iron")->Name, "Steel");
    // A direct parse request is also answered from the cache, with the same result that Find
    // gives.
    EXPECT_EQ(ParseDefinitionFile(store, "Definitions/Products/Wood.json"),
              parsed.Find("Definitions/Products/Wood.json"));

    // Copies of the store share what was parsed; a store of its own starts empty.
    const AssetStore copy = store;
    EXPECT_EQ(copy.ParsedDefinitions().Count(), 1u);
    // The cache belongs to a store and its copies, not to the root path: a second store on the
    // same folder has parsed nothing yet.
    EXPECT_EQ(AssetStore(root).ParsedDefinitions().Count(), 0u);
}

} // namespace
