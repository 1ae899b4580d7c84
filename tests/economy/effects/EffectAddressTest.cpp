/*
 * Pins down what makes two effect addresses the same: property, value type, target type and target
 * id together. A global address replaces the id it is given, which affects both equality and the
 * text form. The last test covers the enum names the text form uses, and parsing them back.
 */
#include "economy/effects/EffectAddress.hpp"


#include <gtest/gtest.h>

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;
using T = EffectTargetType;

TEST(EffectAddress, GlobalAddressesIgnoreTheIdGiven)
{
    // Both ids, a real one and an empty one, become "Global", so the two addresses are equal and
    // cannot split one global effect into two entries.
    const EffectAddress a(P::CarVehiclesSpeedIncrease, V::Percentage, T::Global, "Building42");
    const EffectAddress b(P::CarVehiclesSpeedIncrease, V::Percentage, T::Global, "");
    EXPECT_EQ(a.TargetId(), "Global");
    EXPECT_EQ(a, b);
}

TEST(EffectAddress, EqualityComparesAllFourFields)
{
    const EffectAddress base(P::ExtractionSpeedIncrease, V::Percentage, T::SpecificObjectId, "Obj");
    EXPECT_EQ(base, EffectAddress(P::ExtractionSpeedIncrease, V::Percentage, T::SpecificObjectId, "Obj"));
    // Ids are compared with case: "Obj" and "obj" are different targets.
    EXPECT_NE(base, EffectAddress(P::ExtractionSpeedIncrease, V::Percentage, T::SpecificObjectId, "obj"));
    EXPECT_NE(base, EffectAddress(P::ExtractionSpeedIncrease, V::Flat, T::SpecificObjectId, "Obj"));
    EXPECT_NE(base, EffectAddress(P::ProductionSpeedIncrease, V::Percentage, T::SpecificObjectId, "Obj"));
    EXPECT_NE(base, EffectAddress(P::ExtractionSpeedIncrease, V::Percentage, T::Global, "Obj"));
}

TEST(EffectAddress, TextFormNamesIdPropertyValueTypeAndTarget)
{
    EXPECT_EQ(EffectAddress(P::StorageBufferSize, V::Flat, T::SpecificObjectId, "B1").ToString(),
              "B1_StorageBufferSize_Flat_SpecificObjectId");
    EXPECT_EQ(EffectAddress(P::VehiclesSpeedIncrease, V::Percentage, T::Global, "x").ToString(),
              "Global_VehiclesSpeedIncrease_Percentage_Global");
    // A number a save may hold that no member has reads as the number.
    EXPECT_EQ(EffectAddress(static_cast<P>(99), V::Flat, static_cast<T>(1), "B").ToString(), "B_99_Flat_1");
}

TEST(EffectTypes, NamesParseBackAndEveryPropertyHasOne)
{
    for (P property : AllApplicableGameProperties) {
        ASSERT_FALSE(EnumName(property).empty()) << static_cast<int>(property);
        EXPECT_EQ(ParseApplicableGameProperty(EnumName(property)), property);
    }
    // Parsing takes exact names only: other casing is refused, and so is a number in text form,
    // even one that stands for a property.
    EXPECT_EQ(ParseApplicableGameProperty("extractionspeedincrease"), std::nullopt);
    EXPECT_EQ(ParseApplicableGameProperty("2"), std::nullopt);
    EXPECT_EQ(ParseEffectValueType("Flat"), V::Flat);
    EXPECT_EQ(ParseEffectValueType("Pct"), std::nullopt);
    // The numbering has gaps, so a value between valid ones, such as property 4 or target type 1,
    // can still be undefined.
    EXPECT_FALSE(IsDefined(static_cast<P>(4)));
    EXPECT_FALSE(IsDefined(static_cast<T>(1)));
}

} // namespace
} // namespace QMX::Economy
