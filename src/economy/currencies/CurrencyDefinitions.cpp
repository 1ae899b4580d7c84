/*
 * Loads the currency definitions from JSON and supplies the fixed texts, icons and shop pages
 * shown for each currency. The constructor reads and checks the files and stores the results by
 * type; Get and Find then serve those entries. A Currency balance keeps a pointer to its
 * definition, so the CurrencyDefinitions object has to outlive the balances made from it. The
 * presentation lookups work from constant tables instead and need no loaded definitions, apart
 * from GetCurrencyIcon.
 */
#include "economy/currencies/CurrencyDefinitions.hpp"

#include <stdexcept>

#include "core/geometry/scene/TextSpriteUtils.hpp"
#include "core/shared/Errors.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Economy {

namespace {

constexpr const char* MainTable = "QMXLang";

struct Row
{
    Core::CurrencyType Type;
    const char* NameKey;
    const char* DescriptionKey;
    const char* Sprite;
    Core::PremiumShopOpenIntentType Intent;
};

// Name keys do not follow the type names (Lands uses CurrencyNameLand, Premium uses
// CurrencyNameDiamonds), so they are listed rather than built. Medals have no row and have to be
// handled before a search.
constexpr Row Rows[] = {
    {Core::CurrencyType::Money, "CurrencyNameMoney", "CurrencyDescriptionMoney", "coin",
     Core::PremiumShopOpenIntentType::Coins},
    {Core::CurrencyType::BusinessPoints, "CurrencyNameBusinessPoints", "CurrencyDescriptionBusinessPoints", "bp",
     Core::PremiumShopOpenIntentType::BusinessPoints},
    {Core::CurrencyType::Lands, "CurrencyNameLand", "CurrencyDescriptionLands", "land",
     Core::PremiumShopOpenIntentType::Lands},
    {Core::CurrencyType::Certificates, "CurrencyNameCertificates", "CurrencyDescriptionCertificates", "certificate",
     Core::PremiumShopOpenIntentType::Certificates},
    {Core::CurrencyType::Premium, "CurrencyNameDiamonds", "CurrencyDescriptionPremium", "premium",
     Core::PremiumShopOpenIntentType::Diamonds},
    {Core::CurrencyType::AdTickets, "CurrencyNameAdTicket", "CurrencyDescriptionAdTickets", "adticket",
     Core::PremiumShopOpenIntentType::AdTicket},
};

// The flag only picks which exception Medals raise. The returned row lives in the constant table,
// so the reference stays valid.
const Row& RowFor(Core::CurrencyType type, bool medalsAreObsolete)
{
    if (type == Core::CurrencyType::Medals) {
        if (medalsAreObsolete) throw Core::NotSupportedError("Medals are obsolete and no longer used.");
        throw Core::InvalidOperationError("Medals are deprecated.");
    }
    for (const Row& row : Rows)
        if (row.Type == type) return row;
    throw Core::ArgumentOutOfRangeError("currencyType");
}

// Tests the raw number before it is cast, because the cast itself would accept a value that names
// no currency.
bool IsKnownType(int32_t value)
{
    return value == 0 || value == 100 || value == 200 || value == 300 || value == 400 || value == 500 || value == 600;
}

} // namespace

CurrencyDefinitions::CurrencyDefinitions(const engine::AssetStore& store)
{
    std::map<Core::CurrencyType, std::string> files;
    for (const std::string& path : store.List(Folder, true, ".json")) {
        CurrencyDefinition definition;
        // Only the reading is inside the try: a broken file is reported and skipped, while a
        // repeated type below throws out of the constructor. A skipped file is not entered in
        // files, so another file may still supply its type.
        try {
            definition =
                engine::LoadDefinition<CurrencyDefinition>(store, path, [&](const engine::DefinitionReader& r) {
                    CurrencyDefinition d;
                    d.Id = engine::DefinitionId(path);
                    const int32_t scope = r.Required<int32_t>("Scope");
                    if (scope < 0 || scope > 2) r.Fail("Scope", "must be 0 (Region), 1 (World) or 2 (Account)");
                    d.Scope = static_cast<CurrencyScope>(scope);
                    const int32_t type = r.Required<int32_t>("Type");
                    if (!IsKnownType(type)) r.Fail("Type", "is not a currency type");
                    d.Type = static_cast<Core::CurrencyType>(type);
                    // Without a name the field stays at its default; Currency falls back to the
                    // type's name when the translation comes out empty.
                    if (r.Has("CurrencyName")) d.CurrencyName = LocalizedString::Read(r, "CurrencyName");
                    d.StartingAmount = r.Optional<double>("StartingAmount", 0.0);
                    d.CurrencyIcon = r.Optional<std::string>("CurrencyIcon", "");
                    return d;
                });
        } catch (const engine::DefinitionError& error) {
            engine::ReportDefinitionError(error);
            continue;
        }
        // The map remembers the path each type came from, so the error can name both files.
        if (auto it = files.find(definition.Type); it != files.end())
            throw engine::DefinitionError(path, "Type",
                                          "repeats the currency type of " + it->second +
                                              ": an item with the same key has already been added");
        files.emplace(definition.Type, path);
        Add(std::move(definition));
    }
}

// Replaces an entry of the same type in place, so pointers to it from earlier Find or Get calls
// stay valid and see the new content. The check for duplicates belongs to the constructor alone.
void CurrencyDefinitions::Add(CurrencyDefinition definition)
{
    const Core::CurrencyType type = definition.Type;
    byType_.insert_or_assign(type, std::move(definition));
}

const CurrencyDefinition& CurrencyDefinitions::Get(Core::CurrencyType type) const
{
    if (const CurrencyDefinition* found = Find(type)) return *found;
    throw Core::KeyNotFoundError("The given key '" + std::to_string(static_cast<int>(type)) +
                                 "' was not present in the currency definitions.");
}

// The pointer leads into the map and is null for a type without a definition, which lets callers
// such as GetCurrencyIcon and the loading of a save go on without an exception.
const CurrencyDefinition* CurrencyDefinitions::Find(Core::CurrencyType type) const
{
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : &it->second;
}

Currency::Currency(const CurrencyDefinition& definition, const engine::Localization* localization, double count)
    : definition_(&definition), name_(definition.CurrencyName.Translate(localization)), count_(count)
{
    if (name_.empty()) name_ = std::string(EnumName(definition.Type));
}

std::string Currency::ToString() const
{
    return name_ + ": " + engine::FormatNumber(count_);
}

std::string CurrencyDescriptor::SpriteTag() const
{
    return Core::TextSpriteUtils::BuildSpriteTag("TextIcons", SpriteName);
}

std::string CurrencyDescriptor::ToString() const
{
    return "CurrencyDescriptor { Type = " + std::string(EnumName(Type)) + ", Emoji = " + std::string(Emoji) +
           ", SpriteName = " + std::string(SpriteName) + ", CaretTag = " + std::string(CaretTag) +
           ", SpriteTag = " + SpriteTag() + " }";
}

// Medals have no entry here, so Find returns null for them and no caret tag stands for them.
const std::array<CurrencyDescriptor, 6> CurrencyDescriptors::Index{{
    {Core::CurrencyType::Premium, "💎", "premium", "^CURRENCY:PREMIUM^"},
    {Core::CurrencyType::Money, "🪙", "coin", "^CURRENCY:COIN^"},
    {Core::CurrencyType::Lands, "🏠", "land", "^CURRENCY:LAND^"},
    {Core::CurrencyType::BusinessPoints, "💼", "bp", "^CURRENCY:BP^"},
    {Core::CurrencyType::Certificates, "📜", "certificate", "^CURRENCY:CERTIFICATE^"},
    {Core::CurrencyType::AdTickets, "🎟", "adticket", "^CURRENCY:ADTICKET^"},
}};

const CurrencyDescriptor* CurrencyDescriptors::Find(Core::CurrencyType type)
{
    for (const CurrencyDescriptor& descriptor : Index)
        if (descriptor.Type == type) return &descriptor;
    return nullptr;
}

std::string CurrencyDescriptors::ReplaceCaretTags(std::string text, bool useSpriteTags)
{
    for (const CurrencyDescriptor& descriptor : Index) {
        const std::string replacement = useSpriteTags ? descriptor.SpriteTag() : std::string(descriptor.Emoji);
        // The search goes on after the inserted text, so a replacement is not scanned again for
        // the same tag. In "5 ^CURRENCY:BP^" the 13-character tag at position 2 becomes a 4-byte
        // emoji, and the next search starts at 6.
        for (size_t at = text.find(descriptor.CaretTag); at != std::string::npos;
             at = text.find(descriptor.CaretTag, at + replacement.size()))
            text.replace(at, descriptor.CaretTag.size(), replacement);
    }
    return text;
}

std::string CurrencyPresentation::GetCurrencyName(Core::CurrencyType currencyType,
                                                  const engine::Localization& localization)
{
    return localization.Get(MainTable, RowFor(currencyType, true).NameKey);
}

std::string CurrencyPresentation::GetCurrencyDescription(Core::CurrencyType currencyType,
                                                         const engine::Localization& localization)
{
    return localization.Get(MainTable, RowFor(currencyType, true).DescriptionKey);
}

// Searches the table itself instead of calling RowFor, so that Medals give a visible placeholder
// and an unknown type an empty string where RowFor would throw.
std::string CurrencyPresentation::GetInTextIconForCurrency(Core::CurrencyType currencyType)
{
    if (currencyType == Core::CurrencyType::Medals) return "<medals icon missing on atlas>";
    for (const Row& row : Rows)
        if (row.Type == currencyType) return Core::TextSpriteUtils::BuildSpriteTag("TextIcons", row.Sprite);
    return {};
}

// Passing false makes Medals raise InvalidOperationError here, where the name and description
// lookups raise NotSupportedError.
Core::PremiumShopOpenIntent CurrencyPresentation::GetPremiumShopIntentForCurrency(Core::CurrencyType currencyType)
{
    return {.SpecificProductId = {}, .Type = RowFor(currencyType, false).Intent};
}

std::string CurrencyPresentation::GetCurrencyIcon(Core::CurrencyType currencyType,
                                                  const CurrencyDefinitions& definitions)
{
    // Answered before the lookup, so diamonds have an icon even when no definition for them was
    // loaded.
    if (currencyType == Core::CurrencyType::Premium) return std::string(PremiumSharedIcon);
    const CurrencyDefinition* definition = definitions.Find(currencyType);
    return definition ? definition->CurrencyIcon : std::string();
}

} // namespace QMX::Economy
