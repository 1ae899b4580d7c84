#pragma once

/// One key of the text tables: the table that holds its texts and its entry id there.

#include <cstdint>
#include <string_view>

namespace QMX::UI {

/// Made only by the generated key table; held by reference, so one key is one object.
class TranslationEntry
{
public:
    constexpr TranslationEntry(int64_t entryKey, std::string_view entryName, std::string_view tableName)
        : entryKey_(entryKey), entryName_(entryName), tableName_(tableName)
    {}
    TranslationEntry(const TranslationEntry&) = delete;
    TranslationEntry& operator=(const TranslationEntry&) = delete;

    constexpr int64_t EntryKey() const { return entryKey_; }
    /// The key's name, the same as the member of Translations that holds it.
    constexpr std::string_view EntryName() const { return entryName_; }
    constexpr std::string_view TableName() const { return tableName_; }

private:
    int64_t entryKey_;
    std::string_view entryName_;
    std::string_view tableName_;
};

} // namespace QMX::UI
