/*
 * Works out what a group of level scalings grants at a level and in total up to it. At one level a
 * valid unique scaling displaces the repeatable ones; otherwise the valid repeatables of the
 * highest grade count together. Totals add up these picks by address, using the fact that the
 * picks repeat periodically once one-off and limited scalings are over. Validate uses the totals
 * to check that each level up to a maximum still adds something.
 */
#include "economy/effects/EffectLevelScaling.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger kLog{"Effects"};

/// Sums closer than this are the same sum.
constexpr float SameSum = std::numeric_limits<float>::denorm_min();

} // namespace

bool UniqueEffectLevelScaling::ValidateDefinition() const
{
    if (EffectBaseValue() <= 0) {
        kLog.Error("UniqueEffectScaling has no base value.");
        return false;
    }
    return true;
}

// True only on the levels where a tick falls. With start level 3 and a step of 5 these are 3, 8
// and 13. If limited to 2 ticks, level 13 gives 10 / 5 + 1 = 3 and is refused.
bool RepeatableEffectLevelScaling::IsValidForLevel(int level) const
{
    if (level < StartLevel()) return false;
    // A zero step would divide by zero; the definition requires at least 1.
    const int every = repeat_.EveryXLevel < 1 ? 1 : repeat_.EveryXLevel;
    const int d = level - StartLevel();
    if (repeat_.LimitedTickAmount && d / every + 1 > repeat_.TickCount) return false;
    return d % every == 0;
}

bool RepeatableEffectLevelScaling::ValidateDefinition() const
{
    if (repeat_.EffectGrade == EffectGradeDisplay::Unique) {
        kLog.Error("Do not use EffectGradeDisplay.Unique for repeatable effect scaling.");
        return false;
    }
    if (EffectBaseValue() <= 0) {
        kLog.Error("RepeatableEffectScaling has no base value.");
        return false;
    }
    return true;
}

// Counts the ticks reached so far, so unlike IsValidForLevel it also answers between ticks: start
// 3 and step 5 give 2 at level 9. The flag is set only once a further tick has been cut off, not
// when the last allowed one is reached.
int RepeatableEffectLevelScaling::GetEffectLevel(int level, bool& wasLimitedByTickCount) const
{
    wasLimitedByTickCount = false;
    if (level < StartLevel()) return 0;
    const int every = repeat_.EveryXLevel < 1 ? 1 : repeat_.EveryXLevel;
    const int n = (level - StartLevel()) / every + 1;
    if (repeat_.LimitedTickAmount && n > repeat_.TickCount) {
        wasLimitedByTickCount = true;
        return repeat_.TickCount;
    }
    return n;
}

// The returned pointers refer into this group's own lists, so they must not be kept beyond the
// group or a change to it.
std::vector<const EffectScaling*> EffectLevelScalingModelGroup::GetEffectScalingForLevel(int level) const
{
    // The first valid unique scaling in list order is returned alone, and the repeatables of that
    // level are skipped.
    for (const UniqueEffectLevelScaling& unique : unique_)
        if (unique.IsValidForLevel(level)) return {&unique};

    std::vector<const EffectScaling*> valid;
    bool any = false;
    EffectGradeDisplay highest{};
    for (const RepeatableEffectLevelScaling& repeatable : repeatable_) {
        if (!repeatable.IsValidForLevel(level)) continue;
        valid.push_back(&repeatable);
        // The first valid entry sets the grade whatever its number. If grades 10, 20 and 20 tick
        // on the same level, both 20s stay and the 10 is dropped.
        if (!any || static_cast<int>(repeatable.EffectGrade()) > static_cast<int>(highest))
            highest = repeatable.EffectGrade();
        any = true;
    }
    // A level where nothing is valid has no grade to keep: it adds nothing.
    std::erase_if(valid, [highest](const EffectScaling* s) { return s->EffectGrade() != highest; });
    return valid;
}

void EffectLevelScalingModelGroup::Accumulate(EffectCombinedData& combined, int64_t from, int64_t to, float times) const
{
    // An empty range, with to below from, adds nothing, and the caller relies on that. The 64-bit
    // counter lets the loop end even at the highest int level, and the ranges passed in do not go
    // beyond that level, so the cast is exact.
    for (int64_t at = from; at <= to; ++at) {
        for (const EffectScaling* scaling : GetEffectScalingForLevel(static_cast<int>(at))) {
            const IEffectDefinition* definition = scaling->ApplicableEffect();
            // A scaling without a definition names no property; the validation reports it.
            if (!definition) continue;
            const EffectAddress key(definition->ApplicableGameProperty(), definition->EffectValueType(),
                                    scaling->AppliedTo(), "");
            const float value = scaling->EffectBaseValue() * times;
            auto it = std::find_if(combined.begin(), combined.end(), [&](const auto& e) { return e.first == key; });
            if (it == combined.end())
                combined.emplace_back(key, value);
            else
                it->second += value;
        }
    }
}

// The level after which only unlimited repeatables still matter. A limited scaling with start 2,
// step 5 and 4 ticks ends at 2 + 3 * 5 = 17. The sum is 64-bit because count times step can exceed
// an int.
int64_t EffectLevelScalingModelGroup::SettledLevel() const
{
    int64_t settled = 0;
    for (const UniqueEffectLevelScaling& unique : unique_)
        settled = std::max<int64_t>(settled, unique.StartLevel());
    for (const RepeatableEffectLevelScaling& repeatable : repeatable_) {
        int64_t last = repeatable.StartLevel();
        if (repeatable.LimitedTickAmount())
            last += int64_t{std::max(repeatable.TickCount() - 1, 0)} * std::max(repeatable.EveryXLevel(), 1);
        settled = std::max(settled, last);
    }
    return settled;
}

// The least common multiple of the unlimited steps: 4 and 6 give 12. The set of valid scalings
// repeats after that many levels, and so does the choice by grade. Without unlimited scalings the
// period is 1.
int64_t EffectLevelScalingModelGroup::Period() const
{
    int64_t period = 1;
    for (const RepeatableEffectLevelScaling& repeatable : repeatable_)
        if (!repeatable.LimitedTickAmount()) period = std::lcm(period, int64_t{std::max(repeatable.EveryXLevel(), 1)});
    return period;
}

EffectCombinedData EffectLevelScalingModelGroup::GetCombinedEffectsDataForLevel(int level) const
{
    EffectCombinedData combined;
    // Past the last one-off and the last limited tick the levels repeat with the common period of the repeating
    // scalings: whole periods are counted, not walked, so that any level, however high, sums at once.
    const int64_t settled = SettledLevel();
    const int64_t period = Period();
    if (level <= settled + period) {
        Accumulate(combined, 1, level, 1);
        return combined;
    }
    // With settled level 1, period 12 and level 30 there are 29 / 12 = 2 whole periods. Level 1 is
    // walked once, levels 2 to 13 count double, and the remaining 5 levels are taken from 2 to 6,
    // which match 26 to 30.
    const int64_t periods = (level - settled) / period;
    Accumulate(combined, 1, settled, 1);
    Accumulate(combined, settled + 1, settled + period, static_cast<float>(periods));
    Accumulate(combined, settled + 1, settled + (level - settled) % period, 1);
    return combined;
}

namespace {

// Checking in one direction is enough: totals for a higher level include those of the lower one,
// so no address can disappear. A new address counts as a difference.
bool SameData(const EffectCombinedData& now, const EffectCombinedData& before)
{
    for (const auto& [key, sum] : now) {
        auto it = std::find_if(before.begin(), before.end(), [&](const auto& e) { return e.first == key; });
        if (it == before.end() || std::fabs(it->second - sum) > SameSum) return false;
    }
    return true;
}

} // namespace

bool EffectLevelScalingModelGroup::Validate()
{
    const auto fail = [this](std::string text) {
        validationInfo_ = std::move(text);
        return false;
    };
    if (repeatable_.empty()) return fail("Repeatable effect list is empty.");
    // Checking stops at the first scaling that fails, so the log names one problem at a time.
    const bool definitionsOk =
        std::all_of(repeatable_.begin(), repeatable_.end(), [](const auto& s) { return s.ValidateDefinition(); }) &&
        std::all_of(unique_.begin(), unique_.end(), [](const auto& s) { return s.ValidateDefinition(); });
    if (!definitionsOk) return fail("Somethings wrong with the definition. Check errors.");

    // Level 1 has no predecessor to compare with, so it only has to grant something; it then
    // serves as the baseline for level 2.
    EffectCombinedData previous = GetCombinedEffectsDataForLevel(1);
    if (previous.empty())
        return fail("Scaling model provides nothing at level 1 (DisplayedLevel: 2)\nor one of effect scaling model "
                    "has no applicable effect reference.");
    for (int n = 2; n <= ValidationMaxLevel; ++n) {
        EffectCombinedData current = GetCombinedEffectsDataForLevel(n);
        // One changed sum is enough for a level to pass, so a repeatable with a wide step needs
        // others to fill the levels between its ticks.
        if (SameData(current, previous))
            return fail("Scaling model provides nothing at level " + std::to_string(n) +
                        " (DisplayedLevel: " + std::to_string(n + 1) + ").");
        previous = std::move(current);
    }
    validationInfo_ = "All good.";
    return true;
}

} // namespace QMX::Economy
