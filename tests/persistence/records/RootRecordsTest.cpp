/*
 * Pins the layout of the save document from the top: the root model with its branches, and the
 * wrapper that puts metadata and a description around it. The tests encode a new or lightly filled
 * object, then compare bytes or walk them with a SaveReader, and read hand-made maps to see what
 * missing, nil and foreign parts turn into. Round trips are judged by writing again and comparing
 * the bytes, which also covers members that are not checked by name. A new or moved branch needs
 * both the key list and the full byte literal changed.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "persistence/records/SaveRecords.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

TEST(SaveModelRoot, NewRootWritesAll25BranchesInOrderWithTheSevenNewOnesAsMaps)
{
    SaveModel root;
    const Bytes bytes = Write(root);
    ASSERT_GE(bytes.size(), 3u);
    // 25 is 0x19 and is above the 15 entries a one-byte header can hold, so the header is 0xde
    // with a two-byte count.
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2]}), (Bytes{0xde, 0x00, 0x19}));
    const std::vector<std::string> expected = {"Experience",
                                               "Tutorial",
                                               "Vehicles",
                                               "Progress",
                                               "Currencies",
                                               "Time",
                                               "World",
                                               "Camera",
                                               "Resources",
                                               "RegProgress",
                                               "Rerolls",
                                               "Effects",
                                               "Stashes",
                                               "UtilityProgress",
                                               "UtilityRng",
                                               "Stats",
                                               "PremiumTimings",
                                               "Purchases",
                                               "PastOffers",
                                               "TransportManager",
                                               "DailyBoxes",
                                               "RRWR",
                                               "Ntf",
                                               "PG",
                                               "TF"};
    EXPECT_EQ(KeysOf(bytes), expected);

    // Which branches are maps and which nil, walking the values in order.
    SaveReader r(bytes);
    r.ReadMapHeader();
    std::vector<std::string> maps;
    for (const auto& key : expected) {
        // Reads past the key so that the reader stands on the value. The two peeks leave it there,
        // and Skip then moves to the next key; without that Skip the walk would lose its place.
        r.ReadStringBytes();
        if (r.PeekIsMap())
            maps.push_back(key);
        else
            EXPECT_TRUE(r.PeekNil()) << key;
        r.Skip();
    }
    EXPECT_EQ(maps,
              (std::vector<std::string>{"Tutorial", "Vehicles", "Progress", "Currencies", "Camera", "Effects", "Ntf"}));
}

// Tells an absent branch from a nil one. The difference lets a save lacking a branch load with
// that branch's new-game record, while a branch stored as nil stays unset.
TEST(SaveModelRoot, MissingBranchKeepsTheNewRecordWhileNilUnsetsIt)
{
    // {"Camera": nil} and {} as root maps.
    auto withNil = Read<SaveModel>(Cat(Bytes{0x81}, K("Camera"), Bytes{0xc0}));
    EXPECT_FALSE(withNil.CameraState);
    auto without = Read<SaveModel>(Bytes{0x80});
    ASSERT_TRUE(without.CameraState);
    EXPECT_TRUE(without.CameraState->GlobalCameraSnapshotSaveModel);
    EXPECT_TRUE(without.NotificationSystem);
    // A branch of a newer game is skipped.
    auto newer = Read<SaveModel>(Cat(Bytes{0x81}, K("Future"), Bytes{0x92, 0x81, 0xa1, 'a', 0x90, 0x01}));
    EXPECT_TRUE(newer.TutorialSystem);
}

TEST(SaveModelRoot, PassThroughBranchesComeBackUnchanged)
{
    // Fills one branch with values, one with a default record and one with text, and leaves others
    // nil, so the byte comparison at the end covers set and unset branches together.
    SaveModel root;
    root.PlayerExperience = Box<ExperienceLevelSaveModel>::Make();
    root.PlayerExperience->CurrentExperience = 77;
    root.PlayerExperience->Level = 3;
    root.ResourceSystem = Box<ResourceSystemSaveModel>::Make();
    root.TestField = "kept";
    const Bytes first = Write(root);
    auto back = Read<SaveModel>(first);
    EXPECT_EQ(back.PlayerExperience->CurrentExperience, 77);
    EXPECT_EQ(back.TestField, "kept");
    EXPECT_EQ(Write(back), first);
}

TEST(SaveWrapperRecord, NewGameIsWrittenAsMetadataUnionRootAndEmptyDescription)
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    // A fixed id lets the expected metadata bytes be written out in full.
    save.MetaData->GameId = "00000000-0000-4000-8000-000000000000";
    const Bytes bytes = Write(save);
    EXPECT_EQ(KeysOf(bytes), (std::vector<std::string>{"MetaData", "GameData", "MetaDescription"}));

    SaveReader r(bytes);
    r.ReadMapHeader();
    r.ReadStringBytes();
    // After the key is read, the position is the first byte of the metadata value. Skip moves to
    // its end, and the two positions cut out exactly that value.
    const std::size_t metaStart = r.Position();
    r.Skip();
    const Bytes meta(bytes.begin() + static_cast<std::ptrdiff_t>(metaStart),
                     bytes.begin() + static_cast<std::ptrdiff_t>(r.Position()));
    // The time is an array of two: a 12-byte extension of type -1, the MessagePack timestamp with
    // nanoseconds and then signed 64-bit seconds, followed by 0. The seconds are negative because
    // the date lies before 1970.
    const Bytes zeroTime = {0x92, 0xc7, 0x0c, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xf1, 0x88, 0x6e, 0x09, 0x00, 0x00};
    const std::string guid = "00000000-0000-4000-8000-000000000000";
    // The id has 36 characters, more than the 31 a one-byte string header allows, hence 0xd9 and a
    // length byte.
    EXPECT_EQ(meta, Cat(Bytes{0x87}, K("Version"), Bytes{34}, K("Revision"), Bytes{0}, K("GameId"), Bytes{0xd9, 36},
                        guid, K("OwnerId"), Bytes{0xc0}, K("AppVersionCode"), Bytes{0xc0}, K("AppVersionName"),
                        Bytes{0xc0}, K("Time"), zeroTime));
    r.ReadStringBytes();
    // The game data is a union, an array of the key and the value. The key 2 is written in the
    // five-byte int32 form 0xd2, and the root's own map header follows it. Copying these nine
    // bytes does not move the reader, so the Skip below still passes over the whole union.
    EXPECT_EQ((Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(r.Position()),
                     bytes.begin() + static_cast<std::ptrdiff_t>(r.Position()) + 9)),
              (Bytes{0x92, 0xd2, 0, 0, 0, 2, 0xde, 0x00, 0x19}));
    r.Skip();
    r.ReadStringBytes();
    EXPECT_EQ(r.ReadStringBytes(), "Empty save");

    // The stored description has no effect when read back; it is computed again when written.
    auto back = Read<SaveWrapper>(bytes);
    ASSERT_TRUE(back.Model());
    EXPECT_EQ(back.MetaData->GameDataVersion, 34);
    EXPECT_EQ(Write(back), bytes);
}

// Union key 0 stands where the root's key 2 is expected. The read must succeed and leave GameData
// unset, not throw.
TEST(SaveWrapperRecord, GameDataWithAnotherUnionKeyReadsAsNoGameData)
{
    const Bytes bytes = Cat(Bytes{0x81}, K("GameData"), Bytes{0x92, 0x00, 0x80});
    auto save = Read<SaveWrapper>(bytes);
    EXPECT_FALSE(save.GameData);
    // The root as a positive fixint key reads the same as the five-byte form.
    auto positive = Read<SaveWrapper>(Cat(Bytes{0x81}, K("GameData"), Bytes{0x92, 0x02, 0x80}));
    EXPECT_TRUE(positive.Model());
}

TEST(SaveWrapperRecord, MetadataRevisionThatDoesNotFitInt64FailsTheRead)
{
    // 0xcf with eight 0xff bytes is 2^64 - 1, above the int64 maximum of 2^63 - 1. It must fail
    // rather than wrap to -1.
    const Bytes bytes = Cat(Bytes{0x81}, K("Revision"), Bytes{0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
    EXPECT_THROW(Read<SaveMetaData>(bytes), SaveFormatException);
}

TEST(SaveWrapperRecord, DescriptionNamesTheMainRegionAndHighestLevel)
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    // A reference into the wrapper: what is set through it shows in the next call of
    // MetaDescription, which builds the text from the current model.
    SaveModel& model = *save.Model();
    model.Time = Box<TimeModel>::Make();
    model.World = Box<WorldModel>::Make();
    // rfind with position 0 tests for a prefix, so the changing date at the end is left out.
    // Without regions the name is empty and the level is 1.
    EXPECT_EQ(save.MetaDescription().rfind(", Level: 1, Last played: ", 0), 0u);
    // The region map starts unset and has to be created before Set can be called on it.
    model.World->StrategicRegions.emplace();
    auto region = Box<StrategicRegionSaveModel>::Make(4, std::nullopt);
    region->LevelData = Box<TieredExperienceLevelSaveModel>::Make();
    region->LevelData->Level = 12;
    auto snapshot = Box<RegionSaveModel>::Make(4);
    auto& systems = snapshot->RegionalSystemsSaveModel.Emplace();
    systems.Cities.Emplace().Cities->push_back(Box<CitySaveModel>::Make());
    systems.Cities->Cities->front()->Name = "Lyon";
    region->FrozenRegionSaveModel = Box<FrozenRegionSaveModel>::Make(DateTimeOffset{}, std::move(snapshot));
    model.World->StrategicRegions->Set(4, std::move(region));
    // The name comes from the first city in the frozen snapshot and the 12 from the region's
    // LevelData.
    EXPECT_EQ(save.MetaDescription().rfind("Lyon, Level: 12, Last played: ", 0), 0u);
}

} // namespace
} // namespace QMX::Persistence

namespace QMX::Persistence {
namespace {

using namespace Testing;

// Spells out the complete encoding of a new root. The tutorial record shows V 1 although it is
// constructed at 0, because writing raises the version first. Reading these bytes and writing them
// again must change nothing.
TEST(SaveModelRoot, NewRootBytesAreFixed)
{
    SaveModel root;
    const Bytes nil = {0xc0};
    const Bytes expected =
        Cat(Bytes{0xde, 0x00, 0x19}, K("Experience"), nil, K("Tutorial"),
            Cat(Bytes{0x83}, K("V"), Bytes{0x01}, K("FinishedTutorials"), Bytes{0x90}, K("CurrentTutorial"), nil),
            K("Vehicles"), Cat(Bytes{0x81}, K("Vehicles"), Bytes{0x90}), K("Progress"),
            Cat(Bytes{0x81}, K("UnlockSets"), Bytes{0x90}), K("Currencies"),
            Cat(Bytes{0x81}, K("Currencies"), Bytes{0x90}), K("Time"), nil, K("World"), nil, K("Camera"),
            Cat(Bytes{0x82}, K("Global"), Cat(Bytes{0x83}, K("X"), nil, K("Y"), nil, K("Zoom"), nil), K("Region"),
                Bytes{0x80}),
            K("Resources"), nil, K("RegProgress"), nil, K("Rerolls"), nil, K("Effects"),
            Cat(Bytes{0x81}, K("Effects"), nil), K("Stashes"), nil, K("UtilityProgress"), nil, K("UtilityRng"), nil,
            K("Stats"), nil, K("PremiumTimings"), nil, K("Purchases"), nil, K("PastOffers"), nil, K("TransportManager"),
            nil, K("DailyBoxes"), nil, K("RRWR"), nil, K("Ntf"), Cat(Bytes{0x81}, K("SN"), nil), K("PG"), nil, K("TF"),
            nil);
    EXPECT_EQ(Write(root), expected);
    EXPECT_EQ(Write(Read<SaveModel>(expected)), expected);
}

} // namespace
} // namespace QMX::Persistence
