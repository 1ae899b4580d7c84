/*
 * Computes and checks the save signature, and converts the metadata record to and from JSON text.
 * The play time travels inside that JSON as an ISO 8601 string, so MetaDataToJson relies on
 * FormatIsoTime and MetaDataFromJson on ParseIsoTime, and the two formats must stay in step. The
 * functions keep no state; failures leave as exceptions.
 */
#include "persistence/container/SaveParser.hpp"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "core/shared/Errors.hpp"
#include "persistence/container/SaveConstants.hpp"

namespace QMX::Persistence {

namespace {

nlohmann::ordered_json TextOrNull(const NullableString& text)
{
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

NullableString ReadText(const nlohmann::json& json, const char* key)
{
    // A missing key and an explicit null both become an unset text; a value of another type makes
    // get throw.
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}

} // namespace

std::vector<std::uint8_t> SaveParser::CreateSignature(std::span<const std::uint8_t> gameDataPacked,
                                                      std::string_view key)
{
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // An empty span may carry a null data pointer, so HMAC is given the address of this byte with
    // length 0 instead.
    static const std::uint8_t empty = 0;
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
              gameDataPacked.empty() ? &empty : gameDataPacked.data(), gameDataPacked.size(), out.data(), &length))
        throw std::runtime_error("HMAC-SHA1 could not be computed");
    // The buffer is sized for the largest digest OpenSSL supports; SHA-1 fills 20 bytes, which is
    // the length SaveHeader::ToBytes insists on.
    out.resize(length);
    return out;
}

bool SaveParser::VerifySignature(std::span<const std::uint8_t> gameDataPacked, std::string_view key,
                                 std::span<const std::uint8_t> expected)
{
    const std::vector<std::uint8_t> actual = CreateSignature(gameDataPacked, key);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. Its running time does not depend on where the bytes differ.
    return actual.size() == expected.size() && CRYPTO_memcmp(actual.data(), expected.data(), actual.size()) == 0;
}

std::string SaveParser::MetaDataToJson(const SaveMetaData& m)
{
    // ordered_json keeps insertion order, where plain json would sort the keys, so the order of
    // these assignments is the order in the file. Unset texts are written as null, not left out.
    nlohmann::ordered_json json;
    json[SaveConstants::VersionKey] = m.GameDataVersion;
    json[SaveConstants::RevisionKey] = m.Revision;
    json[SaveConstants::GameIdKey] = TextOrNull(m.GameId);
    json[SaveConstants::OwnerIdKey] = TextOrNull(m.OwnerId);
    json[SaveConstants::AppVersionCodeKey] = TextOrNull(m.AppVersionCode);
    json[SaveConstants::AppVersionNameKey] = TextOrNull(m.AppVersionName);
    json[SaveConstants::TimeKey] = FormatIsoTime(m.LastPlayedServerUtc);
    json["ThisMetaDataVersion"] = SaveMetaData::ThisMetaDataVersion;
    // dump throws when a text is not valid UTF-8.
    return json.dump();
}

SaveMetaData SaveParser::MetaDataFromJson(std::string_view text)
{
    const nlohmann::json json = nlohmann::json::parse(text);
    if (json.is_null()) throw Core::InvalidOperationError("Metadata does not exist.");
    SaveMetaData m;
    // Absent or null members leave the record's default in place, so metadata lacking a field
    // still loads. "ThisMetaDataVersion" is written but not read back.
    if (auto it = json.find(SaveConstants::VersionKey); it != json.end() && !it->is_null())
        m.GameDataVersion = it->get<std::int32_t>();
    if (auto it = json.find(SaveConstants::RevisionKey); it != json.end() && !it->is_null())
        m.Revision = it->get<std::int64_t>();
    m.GameId = ReadText(json, SaveConstants::GameIdKey);
    m.OwnerId = ReadText(json, SaveConstants::OwnerIdKey);
    m.AppVersionCode = ReadText(json, SaveConstants::AppVersionCodeKey);
    m.AppVersionName = ReadText(json, SaveConstants::AppVersionNameKey);
    if (auto time = ReadText(json, SaveConstants::TimeKey)) m.LastPlayedServerUtc = ParseIsoTime(*time);
    return m;
}

std::string SaveParser::FormatIsoTime(const DateTimeOffset& time)
{
    const std::int64_t ticks = time.Ticks;
    const std::int64_t seconds = ticks / DateTimeOffset::TicksPerSecond;
    const std::int64_t fraction = ticks % DateTimeOffset::TicksPerSecond;
    // The clock fields come straight from Ticks; the offset is only appended and does not shift
    // them.
    const CivilDate date = CivilFromDays(seconds / 86400);
    const std::int64_t secondOfDay = seconds % 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(date.Year),
                  static_cast<int>(date.Month), static_cast<int>(date.Day), static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
    std::string out = text;
    if (fraction != 0) {
        char digits[16];
        // Zero padding to seven digits keeps the place value: 2500000 ticks print as ".25", and
        // 500 ticks as ".00005".
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(fraction));
        std::string f = digits;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        out += "." + f;
    }
    // The sign is split off first, since dividing a negative offset would put a minus into both
    // parts: -90 becomes '-', 1 and 30, printed "-01:30".
    const int offset = time.OffsetMinutes < 0 ? -time.OffsetMinutes : time.OffsetMinutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", time.OffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return out + text;
}

DateTimeOffset SaveParser::ParseIsoTime(std::string_view s)
{
    // This always throws; the return type only lets it stand in return statements.
    auto fail = [&]() -> DateTimeOffset {
        throw std::invalid_argument("Not a date and time with offset: '" + std::string(s) + "'");
    };
    // Reads a fixed number of digits and refuses signs, blanks and positions past the end, which a
    // general number parser might accept.
    auto number = [&](std::size_t at, std::size_t digits) -> int {
        if (at + digits > s.size()) fail();
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = s[at + i];
            if (c < '0' || c > '9') fail();
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // Twenty characters are the shortest valid form, 19 for date and time plus 'Z'. Checking the
    // length first also makes the fixed index reads valid.
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return fail();
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (hour > 23 || minute > 59 || second > 59) return fail();
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < s.size() && s[at] == '.') {
        ++at;
        int digits = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            // Digits after the seventh are consumed but dropped, so longer fractions are cut, not
            // rounded.
            if (digits < 7) fraction = fraction * 10 + (s[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0) return fail();
        // Scales short fractions up to seven places: ".25" gives 25, then five rounds make it
        // 2500000.
        for (int i = digits; i < 7; ++i)
            fraction *= 10;
    }
    int offsetMinutes = 0;
    if (at < s.size() && s[at] == 'Z' && at + 1 == s.size()) {
        // Both offset forms must end the text exactly, so trailing characters fail. The length
        // test also comes before s[at + 3] is read.
        offsetMinutes = 0;
    } else if (at + 6 == s.size() && (s[at] == '+' || s[at] == '-') && s[at + 3] == ':') {
        const int oh = number(at + 1, 2), om = number(at + 4, 2);
        if (oh > 14 || om > 59) return fail();
        // The sign applies to hours and minutes together: "-01:30" gives -90.
        offsetMinutes = (oh * 60 + om) * (s[at] == '-' ? -1 : 1);
    } else {
        return fail();
    }
    try {
        return DateTimeOffset::FromCivil(year, month, day, hour, minute, second, fraction,
                                         static_cast<std::int16_t>(offsetMinutes));
    } catch (const std::out_of_range&) {
        // Month and day ranges are not checked above; an out_of_range from FromCivil is turned
        // into the same invalid_argument as other bad input.
        return fail();
    }
}

} // namespace QMX::Persistence
