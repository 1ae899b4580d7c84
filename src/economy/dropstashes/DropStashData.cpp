/*
 * Maps each built-in box type to its name, title key and icon through one table, and turns box
 * data into save records. The lookups go through KindOf, which rejects types outside the table,
 * and the title and icon functions build on them. HardcodedDropStashData fixes its icon paths when
 * it is made but asks for its title on each read. Save records hold only what identifies the box,
 * a type or a catalog id, and the rest is worked out again at load.
 */
#include "economy/dropstashes/DropStashData.hpp"

#include <array>

#include "core/shared/Errors.hpp"
#include "economy/rewards/GameReward.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/LogValue.hpp"

namespace QMX::Economy {

namespace {

// The views point at string literals, so the lookups can hand them out without any lifetime
// concern.
struct Kind
{
    // Compared by ParseTypeName, so it must match the text that callers pass in exactly.
    std::string_view Name;
    std::string_view TitleKey;
    std::string_view IconName;
};

// By DropStashType value. The tier-up box shares the level-up title; the task boxes share one title and reuse
// the order, rare and epic icons.
constexpr std::array<Kind, 11> Kinds{{
    {"LevelUpStash", "StashTitleLevelUp", "LevelUpStash"},
    {"TierUpStash", "StashTitleLevelUp", "TierUpStash"},
    {"StandardProductOrderStash", "StashTitleStandardOrder", "StandardOrderStash"},
    {"GreaterProductOrderStash", "StashTitleGreaterOrder", "GreaterOrderStash"},
    {"TutorialStash", "StashTitleTutorial", "TutorialStash"},
    {"ResourceCollectionCommonStash", "StashTitleCommonStash", "CommonBox"},
    {"ResourceCollectionRareStash", "StashTitleRareStash", "RareBox"},
    {"DailyStash", "StashTitleDaily", "DailyStash"},
    {"MinorTaskRewardBox", "PlayerTaskBoxTitle", "StandardOrderStash"},
    {"NormalTaskRewardBox", "PlayerTaskBoxTitle", "RareBox"},
    {"MajorTaskRewardBox", "PlayerTaskBoxTitle", "EpicBox"},
}};

// The row is chosen by position, so the table order must follow the enum values. Value 5 gives the
// row with icon CommonBox, while -1 and 11 throw.
const Kind& KindOf(Core::DropStashType type)
{
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= static_cast<int32_t>(Kinds.size())) throw Core::ArgumentOutOfRangeError("type");
    return Kinds[static_cast<std::size_t>(index)];
}

// An empty value still becomes an argument, so the values after it keep their positions in the
// format text.
engine::LogValue ToLogValue(const Persistence::PlainValue& value)
{
    return std::visit(
        [](const auto& v) -> engine::LogValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return engine::LogValue{};
            else
                return engine::LogValue::From(v);
        },
        value);
}

} // namespace

std::string_view DropStashKinds::TitleKey(Core::DropStashType type)
{
    return KindOf(type).TitleKey;
}

std::string_view DropStashKinds::IconName(Core::DropStashType type)
{
    return KindOf(type).IconName;
}

std::string_view DropStashKinds::TypeName(Core::DropStashType type)
{
    return KindOf(type).Name;
}

// Only the Name column is compared, case included: "MajorTaskRewardBox" gives type 10, while its
// icon name "EpicBox" gives none.
std::optional<Core::DropStashType> DropStashKinds::ParseTypeName(std::string_view name)
{
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (Kinds[i].Name == name) return static_cast<Core::DropStashType>(i);
    return std::nullopt;
}

std::string DropStashKinds::GetStashTitle(Core::DropStashType type, const StashParams& optionalDescriptionParams,
                                          const engine::Localization* localization)
{
    // Looked up before the localization check, so an unknown type throws even when there is no
    // localization. In that case the bare key is returned and the values go unused.
    const std::string_view key = TitleKey(type);
    if (!localization) return std::string(key);
    std::vector<engine::LogValue> args;
    args.reserve(optionalDescriptionParams.size());
    for (const auto& value : optionalDescriptionParams)
        args.push_back(ToLogValue(value));
    return localization->Get("QMXLang", key, args);
}

std::string DropStashKinds::GetStashIconFromType(Core::DropStashType type, IconVariant variant)
{
    const std::string_view name = IconName(type);
    switch (variant) {
    case IconVariant::Closed:
        // The folder constants end in a slash, so joining the two is enough: an open
        // MajorTaskRewardBox gives "Graphics/Icons/DropStashes/Opened/EpicBox".
        return std::string(StashIconsClosedFolderLocation) + std::string(name);
    case IconVariant::Open:
        return std::string(StashIconsOpenedFolderLocation) + std::string(name);
    }
    throw Core::ArgumentOutOfRangeError("variant");
}

// An unknown type throws here, before the object exists, so the later title lookup cannot fail on
// the type. The localization is a plain pointer that must outlive this data.
HardcodedDropStashData::HardcodedDropStashData(Core::DropStashType stashType, StashParams titleParams,
                                               const engine::Localization* localization)
    : type_(stashType), titleParams_(std::move(titleParams)),
      iconClosed_(DropStashKinds::GetStashIconFromType(stashType, IconVariant::Closed)),
      iconOpened_(DropStashKinds::GetStashIconFromType(stashType, IconVariant::Open)), localization_(localization)
{}

std::string HardcodedDropStashData::StashTitle() const
{
    return DropStashKinds::GetStashTitle(type_, titleParams_, localization_);
}

Persistence::Union<Persistence::DropStashDataSaveModel> HardcodedDropStashData::GetSaveSnapshot() const
{
    Persistence::HardcodedDropStashDataSaveModel save;
    save.StashType = type_;
    return Persistence::Union<Persistence::DropStashDataSaveModel>(
        Persistence::Box<Persistence::HardcodedDropStashDataSaveModel>(std::move(save)));
}

Persistence::Union<Persistence::DropStashDataSaveModel> PremiumDropStashData::GetSaveSnapshot() const
{
    Persistence::PremiumDropStashDataSaveModel save;
    // Icons and title are not saved. They come from the catalog at load, so the id has to stay in
    // the catalog for as long as saves refer to it.
    save.Id = definition_.Id;
    return Persistence::Union<Persistence::DropStashDataSaveModel>(
        Persistence::Box<Persistence::PremiumDropStashDataSaveModel>(std::move(save)));
}

} // namespace QMX::Economy
