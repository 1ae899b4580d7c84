/*
 * Supplies the client signing key and combines two text parts into one key. The combination runs
 * on UTF-16 units: both parts are decoded, padded to equal length, joined by XOR and encoded as
 * UTF-8 again. The methods share no state, and the same inputs give the same composite key.
 */
#include "persistence/container/SaveConstants.hpp"

#include <cstdlib>
#include <vector>

#include "core/shared/Errors.hpp"

namespace QMX::Persistence {

namespace {

// UTF-8 to UTF-16 units; a malformed byte counts as U+FFFD.
std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            cp = lead & 0x07;
        } else {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c >> 6) != 0x2) ok = false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Only the lead byte is consumed, so the bytes after it are examined afresh: E2 82 41
        // gives U+FFFD twice and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Picks 1 to 4 bytes by range. Shifts bind tighter than the bitwise or, so U+20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 to UTF-8 as the platform's encoder does it: a lone surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Rejoins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
            // then skips the second half.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

} // namespace

// The environment is read on each call, and a variable set to nothing counts as unset.
std::string SaveConstants::ClientSigningKey()
{
    const char* value = std::getenv(ClientSigningKeyVariable);
    return value && *value ? std::string(value) : std::string(DefaultClientSigningKey);
}

// Swapping the parts gives the same key. Equal units give zero characters, so the result must be
// handled by its length, not as a C string.
std::string SaveConstants::BuildCompositeKey(std::string_view part1, std::string_view part2)
{
    if (part1.empty()) throw Core::ArgumentNullError("part1");
    if (part2.empty()) throw Core::ArgumentNullError("part2");
    std::u16string a = ToUtf16(part1), b = ToUtf16(part2);
    const std::size_t length = std::max(a.size(), b.size());
    // The shorter part is filled up with '=', so "ab" and "c" give the units 0x02 and 0x5F.
    a.resize(length, u'=');
    b.resize(length, u'=');
    std::u16string key(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        key[i] = static_cast<char16_t>(a[i] ^ b[i]);
    // XOR can produce lone surrogates, which come out as U+FFFD here.
    return ToUtf8(key);
}

} // namespace QMX::Persistence
