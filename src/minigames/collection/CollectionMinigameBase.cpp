/*
 * Turns each collected amount into the running totals that Result hands back.
 * HandleResourceCollected adds the amount, then rolls each chanced drop and the lucky collection
 * for the same units, showing a floater and playing a sound for what succeeded. Init must come
 * first, since it supplies the drops, chances and icons.
 */
#include "minigames/collection/CollectionMinigameBase.hpp"

#include <fmt/format.h>

#include "core/util/Cultures.hpp"
#include "engine/text/NetFormat.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {

namespace {

constexpr float BoxFloaterDelaySec = 0.25f;
constexpr float LuckyFloaterDelaySec = 0.15f;

/// "+1,234": thousands separated, no decimals.
std::string Plus(int64_t amount)
{
    return "+" + engine::FormatInteger(amount, "N0", Core::Cultures::Current());
}

} // namespace

void CollectionMinigameBase::Init(const ResourcelikeMinigameInput& input)
{
    MinigameBase::Init(input);
    input_ = input;
}

ResourcelikeMinigameOutput CollectionMinigameBase::Result() const
{
    return {ProductTransfer{input_.ProductToCollect.ProductId, collectedAmount_}, successfulDrops_, luckyDropCount_};
}

// Takes the sound as a member pointer so that the check for a missing audio system sits in one
// place.
void CollectionMinigameBase::Play(void (IMinigameAudioSystem::*sound)())
{
    if (IMinigameAudioSystem* audio = GetEngineContext().AudioSystem) (audio->*sound)();
}

void CollectionMinigameBase::HandleResourceCollected(int64_t amount, engine::Vec3 worldPosition)
{
    collectedAmount_ += amount;
    SpawnFloater(worldPosition, input_.CollectedProductIcon, Plus(amount), 0, 0);
    Play(&IMinigameAudioSystem::PlayMinigameCollectSFX);
    const int units = static_cast<int>(amount);
    for (const ChancedDropRef& drop : input_.ChancedDrops) {
        const int count = ChanceRoller::Roll(drop->DropChance(), units, input_.ChanceRollFunction);
        // A failed roll leaves no floater and no entry in successfulDrops_.
        if (count < 1) continue;
        SpawnFloater(worldPosition, drop->DropSprite(),
                     fmt::format("<color=#{}>{}!\n{}</color>", drop->DropColorHex(), drop->DropName(), Plus(count)),
                     BoxFloaterDelaySec, 2);
        successfulDrops_[drop] += count;
        Play(&IMinigameAudioSystem::PlayMinigameRareCollectSFX);
    }
    // Rolled once per call, independently of the drops above. Lucky units are counted apart and
    // not added to collectedAmount_: 10 collected with 2 lucky reports 10 and 2.
    const int lucky = ChanceRoller::Roll(input_.LuckyCollectionChance, units, input_.ChanceRollFunction);
    if (lucky >= 1) {
        luckyDropCount_ += lucky;
        SpawnFloater(worldPosition, input_.CollectedProductIcon,
                     fmt::format("<color=#{}>{}\n{}</color>", input_.LuckyCollectionColorHex,
                                 UI::Translator::GetTranslation(UI::Translations::LuckyCollectionFloater), Plus(lucky)),
                     LuckyFloaterDelaySec, 1);
        Play(&IMinigameAudioSystem::PlayMinigameLuckyCollectSFX);
    }
}

} // namespace QMX::Minigames
