/*
 * Counts successes roll by roll: with a chance of 0.5, rolls of 0.2, 0.5 and 0.7 give 2.
 */
#include "minigames/core/MinigameTypes.hpp"

namespace QMX::Minigames {

int ChanceRoller::Roll(float dropChance, int times, const ChanceRollFunction& roll)
{
    int hits = 0;
    for (int i = 0; i < times; ++i)
        if (dropChance >= roll()) ++hits; // false for NaN
    return hits;
}

} // namespace QMX::Minigames
