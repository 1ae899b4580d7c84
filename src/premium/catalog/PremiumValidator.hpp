#pragma once

/// The authoring rules of the premium catalog: what makes it unusable (errors) or suspicious (warnings), as
/// plain messages for designers that name the catalog's ids.

#include <string>
#include <string_view>
#include <vector>

#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace QMX::Premium {

class PremiumValidator
{
public:
    /// Percentage points of diamonds a diamond price must cover beyond what its grant is expected to give.
    static constexpr double HouseEdge = 0.05;

    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    bool IsValid() const { return errors_.empty(); }

    void AddError(std::string text) { errors_.push_back(std::move(text)); }
    void AddWarning(std::string text) { warnings_.push_back(std::move(text)); }

    /// Not blank and, with a parent id, starting with it.
    bool CheckIdentifier(std::string_view id, std::string_view parentId);
    bool CheckIdentifier(std::string_view id) { return CheckIdentifier(id, {}, false); }
    /// Our pictures are emoji: the icon must be one, drawn from emoji code points only.
    bool CheckIcon(std::string_view icon, std::string_view context);
    /// Every text is resolved against the tables when the catalog loads; nothing is left to test here.
    void CheckLocalization(const LocalizedText&, std::string_view, std::string_view) {}

    /// Logs the warnings, then the errors, each as its own entry.
    void PrintResultsToDebugConsole(std::string_view context) const;

private:
    bool CheckIdentifier(std::string_view id, std::string_view parentId, bool hasParent);

    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
};

/// True when the text is one or more emoji (with their joiners, selectors and modifiers) and nothing else.
bool IsEmojiIcon(std::string_view text);

/// Every rule of the catalog, its categories, products, packages, prices, grants, boxes and offers.
void ValidateCatalog(const PremiumCatalogDefinition& catalog, PremiumValidator& validator);
/// One product on its own (no parent id); errors are logged naming the product. Returns the validator.
PremiumValidator ValidateProduct(const PremiumProductDefinition& product);

void ValidateCategory(const PremiumCategoryDefinition& category, const PremiumCatalogDefinition& catalog,
                      PremiumValidator& validator);
void ValidateProduct(const PremiumProductDefinition& product, std::string_view parentId, bool hasParent,
                     PremiumValidator& validator);
void ValidatePackage(const PremiumPackageDefinition& package, std::string_view productId, PremiumValidator& validator);
void ValidatePrice(const PremiumPackagePriceDefinition& price, PremiumValidator& validator);
void ValidateGrant(const PremiumGrantDefinition& grant, const PremiumPackageDefinition& package,
                   PremiumValidator& validator);
void ValidateCurrency(const PremiumPurchaseCurrencyContentDefinition& currency, std::string_view context,
                      PremiumValidator& validator);
void ValidateItem(const PremiumPurchaseItemContentDefinition& item, std::string_view context,
                  PremiumValidator& validator);
void ValidateStash(const PremiumDropStashDataDefinition& stash, std::string_view packageId,
                   PremiumValidator& validator);
void ValidateOffer(const SpecialOfferDefinition& offer, PremiumValidator& validator);
void ValidateHotVariant(const SpecialOfferHotVariantDefinition& variant, const SpecialOfferDefinition& offer,
                        PremiumValidator& validator);

} // namespace QMX::Premium
