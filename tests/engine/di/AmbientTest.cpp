/*
 * Checks that Ambient tracks the current instance of a type as instances come and go. Each Service
 * links itself through its member, and CurrentId reads the result. Heap ownership lets the tests
 * destroy services in any order.
 */
#include "engine/di/Ambient.hpp"

#include <memory>

#include <gtest/gtest.h>

using engine::Ambient;

namespace {

struct Service
{
    int id;
    // Registration lasts as long as the service, since the member is built and destroyed with it.
    Ambient<Service> ambient{*this};
    explicit Service(int i) : id(i) {}
};

int CurrentId()
{
    Service* s = Ambient<Service>::Current();
    // Zero means no service is alive, so test ids start at 1.
    return s ? s->id : 0;
}

TEST(Ambient, TheNewestAliveIsCurrentWhateverOrderTheyGoIn)
{
    EXPECT_EQ(CurrentId(), 0);
    auto a = std::make_unique<Service>(1);
    auto b = std::make_unique<Service>(2);
    EXPECT_EQ(CurrentId(), 2);
    a.reset(); // the older one goes first: no freed address is left behind
    EXPECT_EQ(CurrentId(), 2);
    b.reset();
    EXPECT_EQ(CurrentId(), 0);
}

TEST(Ambient, OneFromTheMiddleUnlinksAndTheOthersKeepTheirOrder)
{
    auto a = std::make_unique<Service>(1);
    auto b = std::make_unique<Service>(2);
    auto c = std::make_unique<Service>(3);
    b.reset();
    EXPECT_EQ(CurrentId(), 3);
    c.reset();
    EXPECT_EQ(CurrentId(), 1);
    // A service created after removals still goes on top, and 1 returns once it is gone.
    auto d = std::make_unique<Service>(4);
    EXPECT_EQ(CurrentId(), 4);
    d.reset();
    EXPECT_EQ(CurrentId(), 1);
    a.reset();
    EXPECT_EQ(CurrentId(), 0);
}

TEST(Ambient, MakeCurrentMovesOneToTheTop)
{
    auto a = std::make_unique<Service>(1);
    auto b = std::make_unique<Service>(2);
    a->ambient.MakeCurrent();
    EXPECT_EQ(CurrentId(), 1);
    // Removing the promoted service uncovers 2 again, so moving 1 up left no second entry behind.
    a.reset();
    EXPECT_EQ(CurrentId(), 2);
    b->ambient.MakeCurrent(); // already current
    b.reset();
    EXPECT_EQ(CurrentId(), 0);
}

} // namespace
