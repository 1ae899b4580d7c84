#pragma once

/// The currencies the game knows: the designers' definitions, the balance entry of one currency in one scope,
/// and the fixed presentation of each currency (names, icons, emoji, store caret tags, store pages).

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/shared/LocalizedString.hpp"

namespace engine {
class AssetStore;
class Localization;
} // namespace engine

namespace QMX::Economy {

enum class CurrencyScope : int32_t
{
    Region = 0,  // a balance in every region
    World = 1,   // one balance for the whole game
    Account = 2, // kept under the region key the caller gives
};

/// One currency as the designers define it; the asset name is its id.
struct CurrencyDefinition
{
    std::string Id;
    CurrencyScope Scope = CurrencyScope::Region;
    Core::CurrencyType Type = Core::CurrencyType::Money;
    LocalizedString CurrencyName;
    double StartingAmount = 0;
    /// The icon's emoji.
    std::string CurrencyIcon;
};

/// Every currency definition by type, read once from "Definitions/Currencies".
class CurrencyDefinitions
{
public:
    static constexpr std::string_view Folder = "Definitions/Currencies";

    CurrencyDefinitions() = default;
    /// A file that cannot be read is logged naming the file and the field and left out; two files of one type
    /// throw a DefinitionError naming the second file.
    explicit CurrencyDefinitions(const engine::AssetStore& store);

    void Add(CurrencyDefinition definition);
    /// Throws KeyNotFoundError for a type without definition.
    const CurrencyDefinition& Get(Core::CurrencyType type) const;
    const CurrencyDefinition* Find(Core::CurrencyType type) const;
    const std::map<Core::CurrencyType, CurrencyDefinition>& All() const { return byType_; }

private:
    std::map<Core::CurrencyType, CurrencyDefinition> byType_;
};

/// The balance of one currency in one scope.
class Currency
{
public:
    /// The name is fixed here: the translated definition name, else the type's name.
    Currency(const CurrencyDefinition& definition, const engine::Localization* localization, double count);

    const CurrencyDefinition& Definition() const { return *definition_; }
    const std::string& Id() const { return definition_->Id; }
    Core::CurrencyType Type() const { return definition_->Type; }
    CurrencyScope Scope() const { return definition_->Scope; }
    const std::string& Name() const { return name_; }
    double Count() const { return count_; }
    void Add(double amount) { count_ += amount; }
    void Remove(double amount) { count_ -= amount; }
    /// "{0}: {1}": name and count.
    std::string ToString() const;

private:
    const CurrencyDefinition* definition_;
    std::string name_;
    double count_ = 0;
};

/// The fixed presentation of one currency.
struct CurrencyDescriptor
{
    Core::CurrencyType Type = Core::CurrencyType::Money;
    std::string_view Emoji;
    std::string_view SpriteName;
    std::string_view CaretTag;

    /// The sprite in the "TextIcons" sheet, white.
    std::string SpriteTag() const;
    std::string ToString() const;
    bool operator==(const CurrencyDescriptor&) const = default;
};

struct CurrencyDescriptors
{
    /// In the order the store's text formatter replaces their caret tags.
    static const std::array<CurrencyDescriptor, 6> Index;
    static const CurrencyDescriptor* Find(Core::CurrencyType type);
    /// Replaces every caret tag of a text by the currency's emoji, or by its sprite tag.
    static std::string ReplaceCaretTags(std::string text, bool useSpriteTags);
};

/// The presentation lookups by currency type.
struct CurrencyPresentation
{
    /// Medals throw "Medals are obsolete and no longer used."; a value outside the enumeration throws
    /// ArgumentOutOfRangeError on "currencyType".
    static std::string GetCurrencyName(Core::CurrencyType currencyType, const engine::Localization& localization);
    static std::string GetCurrencyDescription(Core::CurrencyType currencyType,
                                              const engine::Localization& localization);
    /// The rich-text icon; empty for a value outside the table.
    static std::string GetInTextIconForCurrency(Core::CurrencyType currencyType);
    /// Medals throw "Medals are deprecated.".
    static Core::PremiumShopOpenIntent GetPremiumShopIntentForCurrency(Core::CurrencyType currencyType);
    /// Diamonds have the shared premium icon; other types their definition's icon, or none.
    static std::string GetCurrencyIcon(Core::CurrencyType currencyType, const CurrencyDefinitions& definitions);

    static constexpr std::string_view PremiumSharedIcon = "💎";
};

} // namespace QMX::Economy
