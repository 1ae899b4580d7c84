// What a product contains, as its list shows it: items in the order of their roll chance (those always given first,
// equal chances in content order), the chance as a percent with at most two decimals, an item's days or amount in
// place of its name, the title by kind of content; and the flash sale's diamonds against the usual pack.

#include <gtest/gtest.h>

#include "premium/views/PremiumProductDisplays.hpp"

#include <memory>
#include <string>
#include <vector>

#include "core/util/NumbersFormat.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "premium/views/SpecialOfferPanels.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace {

using namespace QMX;
using T = UI::Translations;

// Stands in for one piece of content, with a plain field behind each accessor. A negative Chance
// means the item is given without a roll: such items lead the list and show no percent. Days, when
// set, takes the place of the amount.
struct Item final : Core::IPremiumContentItem
{
    std::string Label;
    float Chance = -1;
    int32_t Count = 1;
    std::optional<int32_t> Days;
    std::string ItemIcon() const override { return "🎁"; }
    float RollChance() const override { return Chance; }
    std::string Name() const override { return Label; }
    int32_t Amount() const override { return Count; }
    std::optional<int32_t> DurationDays() const override { return Days; }
    std::string Description() const override { return {}; }
};

// The accessors return references, so the strings are members that live as long as the stash, not
// temporaries made in each call.
struct Stash final : Core::IPremiumDropStashData
{
    std::string Title = "Box", Normal = "📦", Opened = "🎉";
    const std::string& DropStashTitle() const override { return Title; }
    const std::string& DropStashNormalIcon() const override { return Normal; }
    const std::string& DropStashOpenedIcon() const override { return Opened; }
};

// Box is a borrowed pointer, and null means plain content without a box. Rolled at -1 means that
// all items are given, while a positive number says how many of them are rolled.
struct Content final : Core::IPremiumContent
{
    const Stash* Box = nullptr;
    int32_t Rolled = -1;
    std::vector<std::shared_ptr<const Core::IPremiumContentItem>> List;
    const Core::IPremiumDropStashData* DropStashData() const override { return Box; }
    int32_t RolledItemsCount() const override { return Rolled; }
    const std::vector<std::shared_ptr<const Core::IPremiumContentItem>>& Items() const override { return List; }
};

// Only the name and chance must be given. Leaving out the rest makes an amount of 1 without a
// duration, so a test names just what it checks.
std::shared_ptr<Item> MakeItem(std::string name, float chance, int32_t amount = 1, std::optional<int32_t> days = {})
{
    auto item = std::make_shared<Item>();
    item->Label = std::move(name);
    item->Chance = chance;
    item->Count = amount;
    item->Days = days;
    return item;
}

// Gives each test its own list under the canvas, with real texts loaded from the source tree. The
// translator's database is set for the whole process, so the fixture both sets and clears it.
struct ContentList : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    Premium::PremiumContentDisplayUI* list = nullptr;

    ContentList()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        list = &Premium::PremiumContentDisplayUI::Create(*canvasObject, true, true);
    }
    // This body runs before the members are destroyed, so the translator drops its pointer while
    // texts is still alive.
    ~ContentList() override { UI::Translator::SetStringDatabase(nullptr); }

    /// Each item view as "name|chance" (chance empty when hidden), in the order shown.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> rows;
        for (engine::SceneObject& row : list->ItemHost->Children()) {
            // Rows of an earlier Initialize can still hang under the host while they wait for
            // removal, and counting them would mix old content with new.
            if (row.IsDestroying()) continue;
            const auto& parts = row.GetComponent<Premium::PremiumContentItemDisplayUI>()->GetParts();
            // The chance label is read only when its container is active. A hidden chance
            // therefore gives "Boost|" and not whatever text the label holds.
            rows.push_back(parts.NameLabel->GetText() + "|" +
                           (parts.ChanceContainer->ActiveSelf() ? parts.ChanceLabel->GetText() : ""));
        }
        return rows;
    }
};

TEST_F(ContentList, ItemsComeByRollChanceWithTheirPercentAndTheirDaysOrAmount)
{
    Content content;
    // The content order is shuffled on purpose. Coins and Boost at -1 come first, as they stand in
    // the content; then Rare and Also rare tie at 0.05 and keep their order, followed by 0.125 and
    // a third. The third, 33.333 percent, checks the limit of two decimals, and 0.05 checks that
    // no empty decimals are shown.
    content.List = {MakeItem("Rare", 0.05f),      MakeItem("Third", 1.0f / 3), MakeItem("Coins", -1, 2500),
                    MakeItem("Also rare", 0.05f), MakeItem("Boost", -1, 1, 3), MakeItem("Half", 0.125f)};
    list->Initialize(&content);
    Step();
    // Expected texts come from the same translator and number format as the list uses, so a change
    // of wording does not break the test. Boost also has an amount of 1, which must give way to
    // its 3 days.
    const std::string days =
        UI::Translator::GetTranslation(T::PremiumItemDayDurationLabel, {engine::LogValue::From(3)});
    EXPECT_EQ(Shown(), (std::vector<std::string>{Core::NumbersFormat::FormatNumber(2500) + "|", days + "|", "Rare|5%",
                                                 "Also rare|5%", "Half|12.5%", "Third|33.33%"}));
    EXPECT_FALSE(list->DropStashContainer->ActiveSelf()) << "no box for plain content";
    EXPECT_EQ(list->TitleLabel->GetText(), UI::Translator::GetTranslation(T::PremiumContentDisplayTitleNormalAllItems));
}

TEST_F(ContentList, TheTitleSaysWhetherABoxGivesAllOrSomeOfItsItems)
{
    struct Case
    {
        bool Box;
        int32_t Rolled;
        const UI::TranslationEntry& Title;
        bool WithCount;
    };
    // Declared outside the loop because each Content keeps only its address.
    const Stash stash;
    // Covers both kinds of content with both ways of giving it. WithCount marks the titles that
    // take the number of rolled items, such as 2 for the second case; the "all items" titles take
    // no value, so the -1 never reaches the text.
    const Case cases[] = {
        {true, -1, T::PremiumContentDisplayTitleDropStashAllItems, false},
        {true, 2, T::PremiumContentDisplayTitleDropStashSomeItems, true},
        {false, -1, T::PremiumContentDisplayTitleNormalAllItems, false},
        {false, 3, T::PremiumContentDisplayTitleNormalSomeItems, true},
    };
    // One list serves all four cases, so from the second on Initialize has to replace a row
    // already there. If it only added, the second case would show two rows instead of one.
    for (const Case& c : cases) {
        Content content;
        content.Box = c.Box ? &stash : nullptr;
        content.Rolled = c.Rolled;
        content.List = {MakeItem("One", 0.5f)};
        list->Initialize(&content);
        Step();
        EXPECT_EQ(list->TitleLabel->GetText(),
                  c.WithCount ? UI::Translator::GetTranslation(c.Title, {engine::LogValue::From(c.Rolled)})
                              : UI::Translator::GetTranslation(c.Title));
        EXPECT_EQ(list->DropStashContainer->ActiveSelf(), c.Box);
        EXPECT_EQ(Shown().size(), 1u) << "the old items went";
    }
    // Null content must throw; it is not treated as an empty list.
    EXPECT_THROW(list->Initialize(nullptr), std::logic_error);
}

TEST(FlashSale, TheDiamondsCountAgainstTheUsualPackInWholePercent)
{
    struct Case
    {
        int32_t Diamonds;
        int32_t Percent;
    };
    // A pack of 3000 diamonds counts as 100 percent. 4500 / 3000 gives 150, while 4999 / 3000 is
    // 166.63 and must come out as 166, which shows that the fraction is cut and not rounded.
    for (const Case& c : {Case{4500, 150}, Case{4999, 166}, Case{3000, 100}, Case{1000, 33}})
        EXPECT_EQ(Premium::PremiumFlashSaleAdditionalContentUI::Effectiveness(c.Diamonds), c.Percent) << c.Diamonds;
}

} // namespace
