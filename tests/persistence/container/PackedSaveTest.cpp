/*
 * Packs small and large saves into the binary container and checks both the raw bytes and what a
 * reader gets back. The layout under test is a 28-byte header (metadata version, metadata length,
 * 20-byte signature), then the metadata as JSON, then the compressed game data. SmallSave supplies
 * fixed metadata so that text and offsets can be compared exactly, and several tests damage its
 * packed bytes at a known offset. Constructing a SaveWrapperPacked from bytes checks the header
 * and metadata, while newer or damaged game data is refused later, in Unpack. Key building and the
 * ISO time text are covered at the end.
 */
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "core/shared/Errors.hpp"
#include "engine/log/EngineLog.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SavePacking.hpp"
#include "persistence/container/SaveParser.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "persistence/encoding/SaveReader.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "support/SyntheticSave.hpp"

namespace QMX::Persistence {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr const char* kKey = "test-signing-key";

// The exact JSON text, the search for the revision and the description test depend on these
// values, so they have to change together.
SaveWrapper SmallSave()
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    save.MetaData->GameId = "0f0e0d0c-0b0a-4908-8706-050403020100";
    save.MetaData->Revision = 7;
    save.MetaData->OwnerId = "OWNER1";
    save.MetaData->AppVersionCode = "000042";
    save.MetaData->AppVersionName = "42.abc";
    // The fraction counts ticks of 100 ns, so 2'500'000 is a quarter of a second and shows up as
    // ".25" in the JSON.
    save.MetaData->LastPlayedServerUtc = DateTimeOffset::FromCivil(2024, 5, 1, 10, 15, 30, 2'500'000);
    save.Model()->Time.Emplace().LastUpdatedServerUTC = save.MetaData->LastPlayedServerUtc;
    return save;
}

// Copies the bytes into a vector of their own, because the packed object is destroyed on return.
Bytes Packed(SaveWrapper save, const char* key = kKey)
{
    SaveWrapperPacked packed(save, key);
    return {packed.Blob().begin(), packed.Blob().end()};
}

// Reads four bytes, lowest first, so 02 01 00 00 gives 258. The top byte is widened to unsigned
// before the shift by 24, which keeps values of 0x80 and above out of the sign bit of an int.
// There is no bounds check: at + 3 must lie inside the vector.
std::int32_t Le32(const Bytes& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24);
}

TEST(PackedSave, HeaderMetadataAndSignatureAreLaidOutByteForByte)
{
    const Bytes blob = Packed(SmallSave());
    // Compared as text, so the order of the fields, the absence of spaces and the trimmed time
    // fraction all count.
    const std::string json = R"({"Version":34,"Revision":7,"GameId":"0f0e0d0c-0b0a-4908-8706-050403020100",)"
                             R"("OwnerId":"OWNER1","AppVersionCode":"000042","AppVersionName":"42.abc",)"
                             R"("Time":"2024-05-01T10:15:30.25+00:00","ThisMetaDataVersion":2})";
    // Stops the test here if the blob is too short, since the iterators below would otherwise run
    // past its end.
    ASSERT_GT(blob.size(), 28 + json.size());
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 4), (Bytes{0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Le32(blob, 4), static_cast<std::int32_t>(json.size()));
    EXPECT_EQ(std::string(blob.begin() + 28, blob.begin() + 28 + static_cast<std::ptrdiff_t>(json.size())), json);

    // The signature covers the compressed game data only.
    const Bytes gameData(blob.begin() + 28 + static_cast<std::ptrdiff_t>(json.size()), blob.end());
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha1(), kKey, static_cast<int>(std::strlen(kKey)), gameData.data(), gameData.size(), mac, &macLength);
    ASSERT_EQ(macLength, 20u);
    EXPECT_EQ(Bytes(blob.begin() + 8, blob.begin() + 28), Bytes(mac, mac + 20));

    // The game data is one LZ4 frame (extension 99) of the wrapper's three keys in order.
    SaveReader outer(gameData);
    EXPECT_EQ(outer.ReadExtension().Type, SaveSerializer::Lz4ExtensionType);
    const auto plain = SaveSerializer::TryDecompress(gameData);
    ASSERT_TRUE(plain);
    SaveReader doc(*plain);
    ASSERT_EQ(doc.ReadMapHeader(), 3u);
    for (const char* key : {"MetaData", "GameData", "MetaDescription"}) {
        EXPECT_EQ(doc.ReadStringBytes(), key);
        // Steps over the value so that the next read lands on the following key.
        doc.Skip();
    }
}

TEST(PackedSave, RoundTripKeepsTheSaveAndVerifies)
{
    SaveWrapper original = BuildSyntheticLateGameSave();
    SaveWrapperPacked packed(original, kKey);
    // Built from the bytes alone, so nothing can carry over from the object that packed them.
    SaveWrapperPacked read(Bytes(packed.Blob().begin(), packed.Blob().end()));
    EXPECT_EQ(read.MetaData().GameId, original.MetaData->GameId);
    EXPECT_TRUE(IsSignatureValid(read, kKey, false));
    EXPECT_FALSE(IsSignatureValid(read, "another key", false));
    SaveWrapper back = read.Unpack();
    // Comparing uncompressed serialized bytes checks everything the serializer writes without a
    // field-by-field comparison.
    EXPECT_EQ(SaveSerializer::Serialize(back, {.Compress = false}),
              SaveSerializer::Serialize(original, {.Compress = false}));
}

TEST(PackedSave, NonAsciiMetadataIsCountedInBytes)
{
    SaveWrapper save = SmallSave();
    // In UTF-8 the two accented letters take two bytes each and the last character three, so this
    // name has 6 characters but 10 bytes. A metadata length counted in characters would be 4 short
    // and cut the JSON.
    save.MetaData->AppVersionName = "42.\u00e9\u00e8\u2603";
    SaveWrapperPacked read(Packed(save));
    EXPECT_EQ(read.MetaData().AppVersionName, "42.\u00e9\u00e8\u2603");
    EXPECT_EQ(read.Unpack().MetaData->AppVersionName, "42.\u00e9\u00e8\u2603");
}

TEST(PackedSave, BigEndianHeaderIsReadBigEndian)
{
    Bytes blob = Packed(SmallSave());
    // Only the version and the length are swapped; signature, JSON and game data stay as packed.
    // Read as little-endian, the version would now be 33554432 instead of 2.
    std::reverse(blob.begin(), blob.begin() + 4);
    std::reverse(blob.begin() + 4, blob.begin() + 8);
    SaveWrapperPacked read(blob);
    EXPECT_EQ(read.Header().MetaDataVersion, 2);
    EXPECT_EQ(read.MetaData().Revision, 7);
    EXPECT_TRUE(IsSignatureValid(read, kKey, false));
}

TEST(PackedSave, BadHeadersAreRefusedBeforeAnythingIsRead)
{
    const Bytes good = Packed(SmallSave());
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    auto withLength = [&](std::int32_t length) {
        Bytes b = good;
        // The shift works on the unsigned value, so -1 is written as ff ff ff ff, lowest byte
        // first.
        for (int i = 0; i < 4; ++i)
            b[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i));
        return b;
    };
    // 27 bytes is one short of the header. A metadata length equal to the whole blob ends 28 bytes
    // too far, because the metadata starts only after the header.
    const Case cases[] = {
        {"empty", {}},
        {"27 bytes", Bytes(good.begin(), good.begin() + 27)},
        {"negative metadata length", withLength(-1)},
        {"metadata past the end", withLength(static_cast<std::int32_t>(good.size()))},
        {"most negative", withLength(INT32_MIN)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(SaveWrapperPacked{c.bytes}, SaveFormatException) << c.name;
}

TEST(PackedSave, OtherMetadataVersionsAndNullMetadataAreRefused)
{
    for (std::uint8_t version : {1, 3}) {
        Bytes b = Packed(SmallSave());
        // The version is little-endian, so its low byte is enough to turn 2 into 1 or 3, the
        // nearest neighbours on both sides.
        b[0] = version;
        try {
            SaveWrapperPacked{b};
            FAIL() << "version " << int(version) << " read";
        } catch (const Core::InvalidOperationError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Save uses metadata in unreadable format: has: " + std::to_string(version) + " vs expected: 2");
        }
    }
    // A hand-made blob with version 2, a metadata length of 4 and the JSON text null. The header
    // is well formed, so the refusal has to come from the metadata having no object.
    Bytes nullJson(28, 0);
    nullJson[0] = 2;
    nullJson[4] = 4;
    for (char c : std::string("null"))
        nullJson.push_back(static_cast<std::uint8_t>(c));
    EXPECT_THROW(SaveWrapperPacked{nullJson}, Core::InvalidOperationError);
}

TEST(PackedSave, TamperingTheGameDataBreaksTheSignatureButTheMetadataDoesNot)
{
    struct Case
    {
        const char* what;
        bool inGameData;
        bool signatureValid;
    } const cases[] = {{"game data byte changed", true, false}, {"metadata revision changed", false, true}};
    for (const Case& c : cases) {
        Bytes b = Packed(SmallSave());
        const std::int32_t metaLength = Le32(b, 4);
        if (c.inGameData) {
            // Flips one bit past the end of the JSON. The constructor must still accept the blob,
            // because it is IsSignatureValid that has to notice the change.
            b[28 + static_cast<std::size_t>(metaLength) + 10] ^= 0x01;
        } else {
            auto at = std::search(b.begin(), b.end(), std::begin("\"Revision\":7") + 0, std::end("\"Revision\":7") - 1);
            // The digit is at index 11 of the match. Replacing one character by one keeps the
            // metadata length in the header correct.
            ASSERT_NE(at, b.end());
            *(at + 11) = '8';
        }
        SaveWrapperPacked read(b);
        EXPECT_EQ(IsSignatureValid(read, kKey, false), c.signatureValid) << c.what;
    }
}

TEST(PackedSave, AReportedMismatchIsANonFatalEngineException)
{
    Bytes b = Packed(SmallSave());
    b.back() ^= 0xff;
    SaveWrapperPacked read(b);
    // Declared before the listener, whose callback refers to it, so it is destroyed after the
    // listener.
    std::vector<engine::EngineLogEntry> entries;
    auto listener = engine::EngineLog::AddListener([&](const engine::EngineLogEntry& e) { entries.push_back(e); });
    EXPECT_FALSE(IsSignatureValid(read, kKey, true));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Type, engine::EngineLogType::Exception);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(entries[0].Message.rfind("NONFATAL_", 0), 0u);
}

TEST(PackedSave, NewerGameDataIsRefusedAsFixableAndUnreadableDataAsNotFixable)
{
    SaveWrapper save = SmallSave();
    // One above the current version, 34. Packing and reading the metadata still work; it is Unpack
    // that refuses.
    save.MetaData->GameDataVersion = 35;
    SaveWrapperPacked newer(Packed(save));
    try {
        newer.Unpack();
        FAIL();
    } catch (const SaveFormatException& e) {
        EXPECT_TRUE(e.IsFixableByGameUpdate());
        EXPECT_STREQ(e.what(), "Format is too new for this version of the game.");
    }
    Bytes broken = Packed(SmallSave());
    // Only the tail of the game data is cut, so header and metadata stay readable and the failure
    // is left to Unpack.
    broken.resize(broken.size() - 5);
    SaveWrapperPacked damaged(broken);
    try {
        damaged.Unpack();
        FAIL();
    } catch (const SaveFormatException& e) {
        EXPECT_FALSE(e.IsFixableByGameUpdate());
    }
}

TEST(PackedSave, NewGameMetadataAndDescriptions)
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    EXPECT_EQ(save.MetaData->Revision, 0);
    EXPECT_EQ(save.MetaData->GameDataVersion, 34);
    ASSERT_TRUE(save.MetaData->GameId);
    EXPECT_EQ(save.MetaData->GameId->size(), 36u);
    EXPECT_EQ(save.MetaDescription(), "Empty save");
    EXPECT_EQ(DebugDescription(save), "NULL save");
    EXPECT_EQ(GetDebugDescription(nullptr), "NULL");

    SaveWrapper small = SmallSave();
    const std::string described = GetDebugDescription(&small);
    // The description opens with the first four characters of the game id, a slash and four more
    // characters, which puts the closing bracket at index 10.
    EXPECT_EQ(described.substr(0, 6), "[0f0e/");
    EXPECT_EQ(described[10], ']');
    EXPECT_NE(described.find("(rev: 7)"), std::string::npos);
    EXPECT_NE(described.find("GameId: 0f0e0d0c"), std::string::npos);
    EXPECT_EQ(described, GetDebugDescription(&small)); // the hash is stable
}

TEST(PackedSave, StampingCopiesTheClockAndTheBuild)
{
    SaveWrapper save = SmallSave();
    // Set apart from the time in the metadata, so the check below shows that the model's clock is
    // the source.
    save.Model()->Time->LastUpdatedServerUTC = DateTimeOffset::FromCivil(2025, 1, 2, 3, 4, 5);
    SaveWrapperPacked packed = ToPackedSave(save, kKey, Core::AppVersionInfo(12, "cafe"));
    EXPECT_EQ(packed.MetaData().LastPlayedServerUtc, DateTimeOffset::FromCivil(2025, 1, 2, 3, 4, 5));
    EXPECT_EQ(packed.MetaData().AppVersionCode, "000012");
    // Looks at the save passed in, not at the packed result: stamping changes the caller's
    // metadata as well.
    EXPECT_EQ(save.MetaData->AppVersionName, Core::AppVersionInfo(12, "cafe").VersionName);
}

TEST(SaveConstants, CompositeKeyIsTheExclusiveOrOfThePaddedHalves)
{
    // The shorter part is filled up with '=' at its end before the two are combined byte by byte.
    // "a" with "abc" becomes "a==" with "abc", giving 'a'^'a', '='^'b' and '='^'c'. Expected keys
    // may hold zero bytes, hence the strings built with an explicit length.
    struct Case
    {
        std::string part1, part2;
        std::string key;
    } const cases[] = {
        {"ab", "ab", std::string("\0\0", 2)},
        {"a", "abc", std::string{'\0', static_cast<char>('b' ^ '='), static_cast<char>('c' ^ '=')}},
        {"A", "=", std::string(1, '\0' + ('A' ^ '='))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveConstants::BuildCompositeKey(c.part1, c.part2), c.key) << c.part1 << "/" << c.part2;
    // An empty part is refused, and the error names the parameter at fault.
    for (auto [p1, p2, name] : {std::tuple{"", "x", "part1"}, std::tuple{"x", "", "part2"}}) {
        try {
            SaveConstants::BuildCompositeKey(p1, p2);
            FAIL();
        } catch (const Core::ArgumentNullError& e) {
            EXPECT_EQ(e.ParamName(), name);
        }
    }
    EXPECT_EQ(std::string(SaveConstants::DefaultClientSigningKey).size(), 12u);
}

TEST(SaveParser, IsoTimesDropTrailingZerosAndKeepTheOffset)
{
    // The last two arguments are the fraction in ticks and the offset in minutes: -330 becomes
    // "-05:30". A zero fraction drops the decimal point too.
    struct Case
    {
        DateTimeOffset time;
        const char* text;
    } const cases[] = {
        {DateTimeOffset::FromCivil(2024, 5, 1, 10, 15, 30, 2'500'000), "2024-05-01T10:15:30.25+00:00"},
        {DateTimeOffset::FromCivil(2024, 5, 1, 10, 15, 30, 0, 120), "2024-05-01T10:15:30+02:00"},
        {DateTimeOffset::FromCivil(1999, 12, 31, 23, 59, 59, 9'999'999, -330), "1999-12-31T23:59:59.9999999-05:30"},
        {DateTimeOffset::MinValue(), "0001-01-01T00:00:00+00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveParser::FormatIsoTime(c.time), c.text);
        EXPECT_EQ(SaveParser::ParseIsoTime(c.text), c.time) << c.text;
    }
    // Refused are empty text, month 13, a space in place of the T and a missing offset. This is
    // stricter than the date formatters for save data, which accept the last two.
    for (const char* bad : {"", "2024-13-01T00:00:00+00:00", "2024-05-01 10:15:30+00:00", "2024-05-01T10:15:30"})
        EXPECT_THROW(SaveParser::ParseIsoTime(bad), std::invalid_argument) << bad;
}

} // namespace
} // namespace QMX::Persistence
