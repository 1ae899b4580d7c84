/*
 * Checks how caret tags in shop texts turn into counts, lists, durations and icons. Some tags read
 * the grant that is passed along, while others name a currency and need no grant. The mode chooses
 * between emoji and sprite tags for the icons and leaves the numbers alone. A table of texts
 * covers the emoji mode, and separate tests cover sprite tags, missing texts, unknown modes and
 * missing icons.
 */
#include "premium/catalog/PremiumStringFormatter.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/log/MemorySink.hpp"
#include "premium/catalog/CatalogTestKit.hpp"

namespace {

using namespace catalogtest;
using Mode = PremiumStringFormatter::Mode;
// A no-break space in UTF-8, which keeps an icon and its amount on one line; an ordinary space in
// the expected text would not match.
const std::string Nbsp = "\xC2\xA0";

PremiumGrantDefinition Diamonds(int32_t amount)
{
    PremiumGrantDefinition grant;
    grant.Currencies = {Currency(CurrencyType::Premium, amount)};
    return grant;
}

TEST(PremiumStringFormatter, TagsAreReplacedByTheGrantTheTextDescribes)
{
    PremiumItemDefinition item;
    item.ItemId = QMX::Core::PremiumIds::Item::CarsSpeed;
    PremiumDropStashDataDefinition box = Box();
    PremiumGrantDefinition mixed;
    // Count adds up all currencies, 100 + 5000 = 5100, while list names them separately in grant
    // order.
    mixed.Currencies = {Currency(CurrencyType::Premium, 100), Currency(CurrencyType::Money, 5000)};
    PremiumGrantDefinition permanentFirst;
    // The permanent item comes first and a 24-hour one follows; the text must read <INF> and not
    // one day.
    permanentFirst.Items = {{PremiumItemExpiration::Permanent, &item, 0, -1}, Timed(item, 24)};
    PremiumGrantDefinition dayAndHalf;
    // 36 hours show as 1d: the largest whole unit is used and the remaining 12 hours are dropped.
    // Half an hour falls through to minutes, 30m.
    dayAndHalf.Items = {Timed(item, 36)};
    PremiumGrantDefinition halfHour;
    halfHour.Items = {Timed(item, 0.5)};
    PremiumGrantDefinition threeBoxes;
    // One box listed three times counts as three, since entries are counted and not different
    // boxes.
    threeBoxes.DropStashes = {&box, &box, &box};
    // An empty grant is not the same as none. Here the tags that need content become <ERROR>,
    // while a null grant leaves them in the text untouched.
    const PremiumGrantDefinition nothing;
    // Large counts are shortened: 25000 reads 25k and 2500000 reads 2.5M, but 1200 is still
    // written out.
    const PremiumGrantDefinition d1200 = Diamonds(1200), d25000 = Diamonds(25000), d2500000 = Diamonds(2500000);

    // The last row also shows that tags may stand side by side with no space between them, and
    // that tag names are matched by case, so the lower-case one stays as it is.
    struct Case
    {
        const char* text;
        const PremiumGrantDefinition* grant;
        std::string expected;
    } const cases[] = {
        {"No tags here.", &mixed, "No tags here."},
        {"^CURRENCY:$COUNT^ ^CURRENCY:PREMIUM^", &d1200, "1200 💎"},
        {"^CURRENCY:$COUNT^", &d25000, "25k"},
        {"^CURRENCY:$COUNT^", &d2500000, "2.5M"},
        {"^CURRENCY:$COUNT^", &mixed, "5100"},
        {"^CURRENCY:$LIST^", &mixed, "💎" + Nbsp + "100, 🪙" + Nbsp + "5000"},
        {"^CURRENCY:$COUNT^/^CURRENCY:$LIST^", &nothing, "<ERROR>/<ERROR>"},
        {"^ITEM:$DURATION^", &permanentFirst, "<INF>"},
        {"^ITEM:$DURATION^", &dayAndHalf, "1d"},
        {"^ITEM:$DURATION^", &halfHour, "30m"},
        {"^ITEM:$DURATION^ ^STASH:$COUNT^", &nothing, "<ERROR> <ERROR>"},
        {"^STASH:$COUNT^ boxes", &threeBoxes, "3 boxes"},
        {"^STASH:$COUNT^ ^CURRENCY:COIN^ ^CURRENCY:LAND^ ^CURRENCY:BP^", nullptr, "^STASH:$COUNT^ 🪙 🏠 💼"},
        {"^CURRENCY:CERTIFICATE^^CURRENCY:ADTICKET^^currency:coin^", nullptr, "📜🎟^currency:coin^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PremiumStringFormatter::Format(std::string(c.text), Mode::Emoji, c.grant), c.expected);
    }
}

TEST(PremiumStringFormatter, SpriteTagsStandForIconsInTheShop)
{
    const PremiumGrantDefinition grant = Diamonds(80);
    const std::string tag = QMX::Economy::CurrencyDescriptors::Find(CurrencyType::Premium)->SpriteTag();
    EXPECT_EQ(tag, "<sprite=\"TextIcons\" color=#FFFFFFFF name=premium>");
    // The count is the same plain number as in emoji mode; only the icon changes to the currency's
    // own tag.
    EXPECT_EQ(
        PremiumStringFormatter::Format(std::string("^CURRENCY:$COUNT^ ^CURRENCY:PREMIUM^"), Mode::SpriteTags, &grant),
        "80 " + tag);
    EXPECT_EQ(PremiumStringFormatter::Format(std::string("^CURRENCY:$LIST^"), Mode::SpriteTags, &grant),
              tag + Nbsp + "80");
}

TEST(PremiumStringFormatter, NoneStaysNoneAndOnlyAnUnknownModeFails)
{
    EXPECT_EQ(PremiumStringFormatter::Format(std::optional<std::string>{}, Mode::Emoji, nullptr), std::nullopt);
    // The text has no tags, yet the call must still throw: the mode is checked even when there is
    // nothing to replace.
    EXPECT_THROW(PremiumStringFormatter::Format(std::string("plain"), static_cast<Mode>(7), nullptr),
                 QMX::Core::ArgumentOutOfRangeError);

    engine::ScopedMemorySink log(engine::LogLevel::Error);
    // Medals have no icon for this text, so a visible marker takes its place, the amount is kept
    // and an error is logged; formatting does not stop.
    PremiumGrantDefinition medals;
    medals.Currencies = {Currency(CurrencyType::Medals, 3)};
    EXPECT_EQ(PremiumStringFormatter::Format(std::string("^CURRENCY:$LIST^"), Mode::Emoji, &medals),
              "<MISSING ICON>" + Nbsp + "3");
    EXPECT_TRUE(log->Contains("Missing currency icon for Medals"));
}

} // namespace
