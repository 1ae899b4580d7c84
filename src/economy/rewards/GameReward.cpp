/*
 * Holds the label formatting shared by rewards and the base state they save: id, amount and
 * rarity. The formatters build rich-text strings and fall back to the bare key when there is no
 * localization. A new reward gets a generated id, while a loaded one keeps its saved id and has
 * its amount checked before anything can use it.
 */
#include "economy/rewards/GameReward.hpp"

#include <cmath>

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/time/StatusTracker.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/text/NetFormat.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::Economy {

std::string TranslateMain(const engine::Localization* localization, std::string_view key)
{
    if (!localization) return std::string(key);
    return localization->Get("QMXLang", key);
}

std::string IGameReward::FormatAmountLabel(float amount)
{
    // N0 rounds to a whole number with the current culture's group separators: 1500 reads x1,500
    // in an English one.
    return "<size=80%>x</size>" + engine::FormatFloat(amount, "N0", Core::Cultures::Current());
}

std::string IGameReward::FormatValue(float value, Core::EffectValueType valueType)
{
    if (valueType == Core::EffectValueType::Flat)
        return "<size=80%>+</size>" + Core::NumbersFormat::FormatNumber(value);
    // Percentages are held as fractions, so 0.25 is formatted as 25 and shown with a percent sign.
    return "<size=80%>+</size>" + Core::NumbersFormat::FormatNumber(value * 100.0f) + "%";
}

std::string IGameReward::FormatDurationLabel(double duration, const engine::Localization* localization,
                                             std::optional<float> value, std::optional<Core::EffectValueType> valueType)
{
    // A value can't be formatted without knowing whether it is flat or a percentage. A type
    // without a value is accepted and ignored.
    if (value && !valueType)
        throw Core::InvalidOperationError(
            "You need to provide a value type when providing a value to FormatDurationLabel()");
    std::string text;
    // Permanent is passed as -1 and matched within 0.01, as an exact comparison of doubles could
    // miss it.
    if (std::abs(duration + 1.0) <= 0.01)
        text = TranslateMain(localization, "PermanentLabel");
    else if (duration >= Core::StatusTracker::DaysConsideredInfinite * 86400.0)
        text = TranslateMain(localization, "InfiniteLabel");
    else
        text = Core::TimeFormatter::SecondsToShortTimeString(duration);
    if (!value) return text;
    return text + " <size=80%>(" + FormatValue(*value, *valueType) + ")</size>";
}

RewardBase::RewardBase(float amount) : id_(Core::IdGenerator::GenerateNewUniqueId(16)), amount_(amount) {}

RewardBase::RewardBase(const Persistence::RewardSaveBase& save)
    : id_(save.Id.value_or(std::string{})), amount_(save.Amount), rarity_(save.Rarity)
{
    // Covers both a missing and an empty saved id. It comes before the amount check so that the
    // repair note can name the reward.
    if (id_.empty()) id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    // Every saved reward comes through here: an amount past a float's range is stored as infinite, and an
    // infinite or negative one would be paid out as such.
    if (!std::isfinite(amount_) || amount_ < 0) {
        // Noted before the reset, so the message still shows the bad amount; NaN is caught here
        // too.
        Persistence::LoadRepairs::Note("a reward " + id_ + " of " + std::to_string(amount_) + " was set to 0");
        amount_ = 0;
    }
}

void RewardBase::WriteBase(Persistence::RewardSaveBase& save) const
{
    save.Id = id_;
    save.Amount = amount_;
    save.Rarity = rarity_;
}

} // namespace QMX::Economy
