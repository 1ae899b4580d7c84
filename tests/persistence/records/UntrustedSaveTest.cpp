#include <random>

#include <gtest/gtest.h>

#include "PeakMemory.hpp"
#include "SaveTestSupport.hpp"
#include "persistence/records/SaveRecords.hpp"
#include "support/SyntheticSave.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

/// Reading bad bytes must end in SaveFormatException, never in another error or a crash.
enum class Outcome
{
    Read,
    Refused,
    OtherError
};

Outcome TryRead(std::span<const std::uint8_t> bytes)
{
    try {
        SaveWrapper save = SaveSerializer::Deserialize<SaveWrapper>(bytes);
        SaveSerializer::Serialize(save); // whatever was read must be writable again
        return Outcome::Read;
    } catch (const SaveFormatException&) {
        return Outcome::Refused;
    } catch (...) {
        return Outcome::OtherError;
    }
}

class UntrustedSave : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SyntheticSaveShape shape;
        shape.Regions = 2;
        shape.BuildingsPerKind = 1;
        shape.Cities = 2;
        shape.VehiclesPerRegion = 4;
        shape.Missions = 3;
        shape.Effects = 3;
        shape.Purchases = 3;
        SaveWrapper save = BuildSyntheticLateGameSave(shape);
        plain_ = new Bytes(SaveSerializer::Serialize(save, {.Compress = false}));
        packed_ = new Bytes(SaveSerializer::Serialize(save));
    }
    static void TearDownTestSuite()
    {
        delete plain_;
        delete packed_;
    }
    static Bytes* plain_;
    static Bytes* packed_;
};
Bytes* UntrustedSave::plain_ = nullptr;
Bytes* UntrustedSave::packed_ = nullptr;

TEST_F(UntrustedSave, EveryTruncationIsRefused)
{
    for (const Bytes* doc : {plain_, packed_}) {
        ASSERT_EQ(TryRead(*doc), Outcome::Read);
        const std::size_t step = std::max<std::size_t>(1, doc->size() / 1500);
        for (std::size_t length = 0; length < doc->size(); length += (length < 256 ? 1 : step))
            ASSERT_EQ(TryRead(std::span(doc->data(), length)), Outcome::Refused) << "length " << length;
    }
}

TEST_F(UntrustedSave, BitFlipsAreReadOrRefusedButNeverCrash)
{
    std::mt19937 random(1234);
    for (const Bytes* doc : {plain_, packed_}) {
        int refused = 0;
        for (int trial = 0; trial < 700; ++trial) {
            Bytes damaged = *doc;
            const int flips = 1 + trial % 4;
            for (int f = 0; f < flips; ++f)
                damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            // A flip inside a number or a text still gives a readable save; anything else is refused.
            const Outcome outcome = TryRead(damaged);
            ASSERT_NE(outcome, Outcome::OtherError) << "trial " << trial;
            refused += outcome == Outcome::Refused;
        }
        EXPECT_GT(refused, 0);
    }
}

TEST_F(UntrustedSave, LengthsThatClaimMoreThanTheDataAreRefusedWithoutAllocating)
{
    const Bytes meta = K("MetaData");
    const Bytes cases[] = {
        Cat(Bytes{0x81}, meta, Bytes{0xdf, 0xff, 0xff, 0xff, 0xff}),               // map32 of 4 billion entries
        Cat(Bytes{0x81}, K("GameData"), Bytes{0xdd, 0xff, 0xff, 0xff, 0xff}),      // array32 of 4 billion
        Cat(Bytes{0x81}, K("Unknown"), Bytes{0xdb, 0xff, 0xff, 0xff, 0xf0, 'a'}),  // str32 of 4 GB
        Cat(Bytes{0x81}, K("Unknown"), Bytes{0xc6, 0x7f, 0xff, 0xff, 0xff}),       // bin32
        Cat(Bytes{0x81}, K("Unknown"), Bytes{0xc9, 0x7f, 0xff, 0xff, 0xff, 0x01}), // ext32
        Bytes{0xc7, 0x06, 99, 0xd2, 0x7f, 0xff, 0xff, 0xff, 0x00},                 // LZ4 claiming 2 GiB
        Bytes{0xc7, 0x06, 99, 0xd2, 0x10, 0x00, 0x00, 0x01, 0x00},                 // just over 256 MiB
        Bytes{0xc7, 0x06, 99, 0xd2, 0xff, 0xff, 0xff, 0xff, 0x00},                 // negative length
        Bytes{0xc7, 0x06, 99, 0xa1, 'x', 0x00, 0x00, 0x00, 0x00},                  // no length at all
        Bytes{},
        Bytes{0xc0},
        Bytes{0xc1},
        Bytes{0x92, 0xd2, 0, 0, 0, 2},
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(TryRead(bytes), Outcome::Refused) << bytes.size();
}

TEST_F(UntrustedSave, NestingDeeperThanTheCapIsRefused)
{
    auto nested = [](int depth, std::uint8_t open) {
        Bytes inner(static_cast<std::size_t>(depth), open);
        return Cat(Bytes{0x81}, K("Unknown"), inner, Bytes{0xc0});
    };
    EXPECT_EQ(TryRead(nested(100, 0x91)), Outcome::Read);
    EXPECT_EQ(TryRead(nested(5000, 0x91)), Outcome::Refused);
    // Maps nested as keys and values of unknown entries.
    Bytes maps = Cat(Bytes{0x81}, K("Unknown"));
    for (int i = 0; i < 5000; ++i)
        maps.insert(maps.end(), {0x81, 0xc0});
    maps.push_back(0xc0);
    EXPECT_EQ(TryRead(maps), Outcome::Refused);
    // Reward boxes nested inside each other through known keys.
    Bytes stashes = Cat(Bytes{0x81}, K("GameData"), Bytes{0x92, 0x02, 0x81}, K("RRWR"), Bytes{0x81}, K("Rwds"));
    for (int i = 0; i < 500; ++i)
        stashes = Cat(stashes, Bytes{0x91, 0x92, 0x00, 0x81}, K("Items"));
    stashes.push_back(0xc0);
    EXPECT_EQ(TryRead(stashes), Outcome::Refused);
}

TEST_F(UntrustedSave, TinyValuesStandingForHugeTreesAreRefused)
{
    // Two million empty mission maps: 2 MB that compress to a few KB but would build hundreds of MB of records.
    const std::uint32_t count = 2'000'000;
    Bytes doc =
        Cat(Bytes{0x81}, K("GameData"), Bytes{0x92, 0x02, 0x81}, K("TransportManager"), Bytes{0x81}, K("Missions"),
            Bytes{0xdd, static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
                  static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)});
    doc.insert(doc.end(), count, 0x80);
    const Bytes packed = SaveSerializer::Compress(doc, {.MaxExpansion = 1000}); // as a hostile writer would
    EXPECT_LT(packed.size(), 64u * 1024);
    EXPECT_EQ(TryRead(packed), Outcome::Refused);
}

/// Empty mission records under GameData → TransportManager.Missions, packed as one LZ4 frame, and `filler`
/// bytes of random text in the root's test field so the frame compresses less.
Bytes AmplifyingSave(std::uint32_t missions, std::size_t filler)
{
    std::string text(filler, 'a');
    std::mt19937 random(99);
    for (char& c : text)
        c = static_cast<char>('a' + random() % 26);
    Bytes doc = Cat(Bytes{0x81}, K("GameData"), Bytes{0x92, 0x02, 0x82}, K("TF"),
                    Bytes{0xdb, static_cast<std::uint8_t>(filler >> 24), static_cast<std::uint8_t>(filler >> 16),
                          static_cast<std::uint8_t>(filler >> 8), static_cast<std::uint8_t>(filler)});
    doc.insert(doc.end(), text.begin(), text.end());
    doc = Cat(doc, K("TransportManager"), Bytes{0x81}, K("Missions"),
              Bytes{0xdd, static_cast<std::uint8_t>(missions >> 24), static_cast<std::uint8_t>(missions >> 16),
                    static_cast<std::uint8_t>(missions >> 8), static_cast<std::uint8_t>(missions)});
    doc.resize(doc.size() + missions, 0x80);
    // Framed however far it expands, as a hostile writer would; the game's own writer stores such a document
    // plain.
    Bytes packed = SaveSerializer::Compress(doc, {.MaxExpansion = 1000});
    EXPECT_EQ(packed[0], 0xc9) << "the frame is compressed";
    return packed;
}

TEST_F(UntrustedSave, ASmallSaveThatExpandsIntoAHugeTreeIsRefusedWithinMemoryBoundedByItsSize)
{
    struct Case
    {
        const char* name;
        std::uint32_t missions;
        std::size_t filler;
    } const cases[] = {
        // 0.98 MB expanding 255:1: refused before it is unpacked (it took 8.3 GB before).
        {"250 million empty records", 250'000'000, 0},
        // Expands 40:1, within what the frame may claim: refused while decoding, by the stored size.
        {"25 million empty records beside 0.5 MB of text", 25'000'000, 500'000},
    };
    for (const Case& c : cases) {
        const Bytes packed = AmplifyingSave(c.missions, c.filler);
        const std::int64_t start = CurrentMemory();
        ResetPeakMemory();
        EXPECT_EQ(TryRead(packed), Outcome::Refused) << c.name;
        const std::int64_t peak = PeakMemoryAboveStart(start);
        const std::int64_t plain = static_cast<std::int64_t>(c.missions + c.filler);
        const std::int64_t bound =
            static_cast<std::int64_t>(packed.size() * SaveReader::MemoryPerStoredByte + SaveReader::MemoryAllowance);
        std::printf("%s: %zu bytes stored, peak %.1f MB while reading\n", c.name, packed.size(), peak / 1048576.0);
        // At most the unpacked document and what the stored size allows to be built from it (with the slack of
        // growing containers).
        EXPECT_LT(peak, plain + bound * 3 / 2) << c.name;
    }
}

TEST_F(UntrustedSave, TheWriterStoresADocumentThatWouldExpandTooFarPlain)
{
    Bytes doc = Cat(Bytes{0x81}, K("GameData"), Bytes{0x92, 0x02, 0x81}, K("TransportManager"), Bytes{0x81},
                    K("Missions"), Bytes{0xdd, 0x00, 0x40, 0x00, 0x00});
    doc.resize(doc.size() + (1u << 22), 0x80);
    const Bytes stored = SaveSerializer::Compress(doc);
    EXPECT_EQ(stored, doc);
}

TEST_F(UntrustedSave, DamagedCompressedBlockIsRefused)
{
    Bytes damaged = *packed_;
    // The uncompressed length one byte short of the real one (after the ext header and 0xd2).
    const std::size_t lengthAt = (damaged[0] == 0xc7 ? 3 : damaged[0] == 0xc8 ? 4 : 6) + 4;
    ASSERT_EQ(damaged[lengthAt - 4], 0xd2);
    damaged[lengthAt] = static_cast<std::uint8_t>(damaged[lengthAt] - 1);
    EXPECT_EQ(TryRead(damaged), Outcome::Refused);
    Bytes zeroed = *packed_;
    std::fill(zeroed.begin() + 12, zeroed.begin() + 64, 0xff);
    EXPECT_EQ(TryRead(zeroed), Outcome::Refused);
}

} // namespace
} // namespace QMX::Persistence
