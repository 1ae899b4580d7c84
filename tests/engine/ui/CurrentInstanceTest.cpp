#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/text/UiResources.hpp"

using namespace engine;

namespace {

// The one made last is current; when it goes, the one made before it that is still alive takes over,
// whatever order they are destroyed in.
template <class T, class Make> void ExpectCurrentFollowsLiveInstances(Make make)
{
    ASSERT_EQ(T::Current(), nullptr);
    std::unique_ptr<T> a = make();
    std::unique_ptr<T> b = make();
    EXPECT_EQ(T::Current(), b.get());
    a.reset();
    EXPECT_EQ(T::Current(), b.get()) << "destroying an older one leaves the newest current";
    std::unique_ptr<T> c = make();
    b.reset();
    EXPECT_EQ(T::Current(), c.get());
    c.reset();
    EXPECT_EQ(T::Current(), nullptr) << "no freed address is ever current";
}

TEST(CurrentInstance, UiSystemUnlinksWhereverItStands)
{
    ExpectCurrentFollowsLiveInstances<UiSystem>([] { return std::make_unique<UiSystem>(); });
}

TEST(CurrentInstance, EventSystemUnlinksWhereverItStands)
{
    Input input;
    ExpectCurrentFollowsLiveInstances<EventSystem>([&] { return std::make_unique<EventSystem>(input); });
}

TEST(CurrentInstance, UiResourcesUnlinksWhereverItStands)
{
    ExpectCurrentFollowsLiveInstances<UiResources>([] { return std::make_unique<UiResources>(); });
}

} // namespace
