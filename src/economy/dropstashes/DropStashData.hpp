#pragma once

/// What kind of reward box a stash is: one of the built-in kinds with its title and icons, or a box of the
/// premium catalog. The built-in kinds' titles and icon names are one table here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "economy/shared/LocalizedString.hpp"
#include "persistence/encoding/Union.hpp"
#include "persistence/records/RewardRecords.hpp"

namespace engine {
class Localization;
}

namespace QMX::Economy {

using StashParams = std::vector<Persistence::PlainValue>;

enum class IconVariant : int32_t
{
    Closed = 0,
    Open = 1,
};

/// The built-in kinds: title key of the main string table and icon name, by type.
struct DropStashKinds
{
    static constexpr std::string_view StashIconsClosedFolderLocation = "Graphics/Icons/DropStashes/Closed/";
    static constexpr std::string_view StashIconsOpenedFolderLocation = "Graphics/Icons/DropStashes/Opened/";

    /// A type outside the table throws ArgumentOutOfRangeError on "type".
    static std::string_view TitleKey(Core::DropStashType type);
    static std::string_view IconName(Core::DropStashType type);
    /// The translated title with the values as format arguments.
    static std::string GetStashTitle(Core::DropStashType type, const StashParams& optionalDescriptionParams,
                                     const engine::Localization* localization);
    /// The sprite path under the game's sprites ("Graphics/Icons/DropStashes/Closed/RareBox"); a variant other
    /// than Closed or Open throws ArgumentOutOfRangeError on "variant".
    static std::string GetStashIconFromType(Core::DropStashType type, IconVariant variant);
    /// The name of the type as the enumeration writes it, for analytics and messages.
    static std::string_view TypeName(Core::DropStashType type);
    /// The type a name of the enumeration names; none for another text.
    static std::optional<Core::DropStashType> ParseTypeName(std::string_view name);
};

class DropStashData
{
public:
    virtual ~DropStashData() = default;
    virtual Persistence::Union<Persistence::DropStashDataSaveModel> GetSaveSnapshot() const = 0;
};

class HardcodedDropStashData final : public DropStashData
{
public:
    /// Finds both icons at once.
    HardcodedDropStashData(Core::DropStashType stashType, StashParams titleParams,
                           const engine::Localization* localization = nullptr);

    Core::DropStashType DropStashType() const { return type_; }
    const StashParams& TitleParams() const { return titleParams_; }
    const std::string& StashIconClosed() const { return iconClosed_; }
    const std::string& StashIconOpened() const { return iconOpened_; }
    /// Worked out on every read, so it follows the selected language.
    std::string StashTitle() const;
    Persistence::Union<Persistence::DropStashDataSaveModel> GetSaveSnapshot() const override;

private:
    Core::DropStashType type_;
    StashParams titleParams_;
    std::string iconClosed_;
    std::string iconOpened_;
    const engine::Localization* localization_;
};

/// A premium box as the premium catalog defines it.
struct PremiumDropStashDataDefinition
{
    std::string Id;
    std::string DropStashNormalIcon;
    std::string DropStashOpenedIcon;
    LocalizedString DropStashTitle;
};

/// The premium catalog's boxes by id.
class IPremiumDropStashCatalog
{
public:
    virtual ~IPremiumDropStashCatalog() = default;
    /// None for an id the catalog does not hold.
    virtual const PremiumDropStashDataDefinition* FindDropStash(const std::string& id) const = 0;
};

class PremiumDropStashData final : public DropStashData
{
public:
    explicit PremiumDropStashData(PremiumDropStashDataDefinition definition) : definition_(std::move(definition)) {}
    const PremiumDropStashDataDefinition& StashDefinition() const { return definition_; }
    Persistence::Union<Persistence::DropStashDataSaveModel> GetSaveSnapshot() const override;

private:
    PremiumDropStashDataDefinition definition_;
};

} // namespace QMX::Economy
