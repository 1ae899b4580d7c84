/*
 * Covers the stored form of the world: countries holding regions, written to JSON and read back in
 * the same order. Reading checks the shape of the text, Validate checks that there is something to
 * play in, and BuildIndex flattens the regions into one lookup by id. The tests keep these stages
 * apart, because some input passes one stage and fails at the next.
 */
#include "world/geodata/WorldStorageModel.hpp"

#include <gtest/gtest.h>

namespace QMX::World {
namespace {

RegionStorageModel Region(int32_t id)
{
    RegionStorageModel r;
    r.Id = id;
    r.BorderWKT = "POLYGON ((0 0, 1 0, 1 1, 0 0))";
    r.BoundingBoxWKT = "POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))";
    r.BiggestCityPositionWKT = "POINT (0.5 0.5)";
    r.FolderName = "r" + std::to_string(id);
    r.BiggestCity = "City " + std::to_string(id);
    // The neighbour is derived from the id, so a test can recognise a region after a round trip:
    // region 1 lists 2.
    r.ConnectedRegions = {id + 1};
    return r;
}

} // namespace

TEST(WorldStorageModel, RoundTripsThroughJsonInFileOrder)
{
    WorldStorageModel m;
    // Neither the names nor the ids are added in sorted order, so a sorting container anywhere in
    // the round trip would break the expectations below.
    m.AddRegion("ZZ", Region(7));
    m.AddRegion("AA", Region(3));
    m.AddRegion("ZZ", Region(1));
    auto text = m.ToJson();
    auto back = WorldStorageModel::FromJson(text);
    ASSERT_EQ(back.Countries.size(), 2u);
    EXPECT_EQ(back.Countries[0].first, "ZZ");
    EXPECT_EQ(back.Countries[0].second.Name, "ZZ");
    ASSERT_EQ(back.Countries[0].second.Regions.size(), 2u);
    EXPECT_EQ(back.Countries[0].second.Regions[0].first, 7);
    EXPECT_EQ(back.Countries[0].second.Regions[1].second.FolderName, "r1");
    EXPECT_EQ(back.Countries[0].second.Regions[1].second.ConnectedRegions, std::vector<int32_t>{2});
    EXPECT_EQ(back.ToJson(), text);
}

TEST(WorldStorageModel, ValidateNamesWhatIsMissing)
{
    EXPECT_THROW(
        {
            try {
                WorldStorageModel::FromJson(R"({"Countries":{}})").Validate();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "WorldStorageModel file has no countries. Game can't load.");
                // Rethrown so that EXPECT_THROW still sees the exception after its text has been
                // compared.
                throw;
            }
        },
        std::logic_error);
    // An empty Regions object and an absent one both parse. The message uses the country's Name
    // "A", not its key "a", and reports the first country at fault.
    auto m = WorldStorageModel::FromJson(R"({"Countries":{"a":{"Name":"A","Regions":{}},"b":{"Name":"B"}}})");
    try {
        m.Validate();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "SerializedCountry A has no regions. This is invalid.");
    }
    EXPECT_THROW(WorldStorageModel::FromJson("{}").Validate(), std::logic_error);
}

TEST(WorldStorageModel, BuildIndexUsesKeyAndCountryName)
{
    auto m = WorldStorageModel::FromJson(
        R"({"Countries":{"key":{"Name":"Named","Regions":{"5":{"Id":9,"ConnectedRegions":[]}}}}})");
    m.BuildIndex();
    ASSERT_EQ(m.RegionIndex.count(5), 1u);
    // The key "5" decides where the region is filed; its own differing Id of 9 is kept but not
    // used for the lookup.
    EXPECT_EQ(m.RegionIndex.at(5).Id, 9);
    EXPECT_EQ(m.RegionIndex.at(5).Country, "Named");
    EXPECT_FALSE(m.RegionIndex.at(5).HasBorderWKT);
}

TEST(WorldStorageModel, DuplicatesAndMalformedFilesFail)
{
    auto dup = WorldStorageModel::FromJson(R"({"Countries":{"a":{"Name":"A","Regions":{"1":{"ConnectedRegions":[]}}},
        "b":{"Name":"B","Regions":{"1":{"ConnectedRegions":[]}}}}})");
    // Region 1 under two countries parses without complaint and clashes only when both land in the
    // shared index, whereas AddRegion refuses a repeat within one country at once.
    EXPECT_THROW(dup.BuildIndex(), std::invalid_argument);
    WorldStorageModel m;
    m.AddRegion("A", Region(1));
    EXPECT_THROW(m.AddRegion("A", Region(1)), std::invalid_argument);

    struct Case
    {
        const char* text;
        // Text the error must contain, so that whoever edits the file can find the faulty entry
        // from the message.
        const char* mentions;
    } const cases[] = {
        {"{not json", "JSON"},
        {R"({"Countries":{"a":{"Regions":{"x1":{"ConnectedRegions":[]}}}}})", "x1"},
        {R"({"Countries":{"a":{"Regions":{"1":{}}}}})", "Countries.a.Regions.1.ConnectedRegions"},
        {R"({"Countries":{"a":{"Regions":{"1":{"ConnectedRegions":["2"]}}}}})", "ConnectedRegions[0]"},
        {R"({"Countries":{"a":{"Regions":{"1":{"ConnectedRegions":[],"BorderWKT":5}}}}})", "BorderWKT"},
        {R"({"Countries":{"a":{"Regions":{"99999999999":{"ConnectedRegions":[]}}}}})", "99999999999"},
    };
    for (const auto& c : cases) {
        try {
            WorldStorageModel::FromJson(c.text);
            // Unlike FAIL, ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

} // namespace QMX::World
