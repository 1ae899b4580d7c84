/*
 * Exercises Ref, a handle to a scene object or component that reads as null once its target is
 * destroyed. The cases end targets both ways, deferred through Destroy and a frame step, or at
 * once through DestroyImmediate, and then look at the handles that are left. They also cover
 * handles as hash keys, casts between component types and comparison.
 */
#include "engine/scene/Ref.hpp"

#include <gtest/gtest.h>

#include <unordered_map>

#include "SceneFixture.hpp"

using engine::Ref;
using engine::SceneObject;
using scenetest::Recorder;
using scenetest::SceneFixture;

TEST(Ref, ReadsAsGoneAfterDestroy)
{
    SceneFixture f;
    auto& o = f.scene.CreateObject("o");
    auto& r = f.Record(o, "r");
    Ref<SceneObject> object = o;
    Ref<Recorder> component = &r;
    Ref<engine::Component> base = component;

    o.Destroy();
    EXPECT_EQ(object.Get(), &o) << "a deferred destroy keeps the object until the end of the frame";
    EXPECT_TRUE(component->IsDestroying());
    f.Frame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(base.Get(), nullptr);
    EXPECT_TRUE(object == nullptr);
}

TEST(Ref, NeverMatchesWhatReusesTheSlot)
{
    SceneFixture f;
    std::vector<Ref<SceneObject>> old;
    for (int i = 0; i < 100; ++i)
        old.emplace_back(f.scene.CreateObject("old"));
    // The whole first batch is destroyed before the second is created, so new objects can take the
    // freed slots. A handle that knew only its slot would then read as one of the "new" objects.
    for (auto& r : old)
        r->DestroyImmediate();
    std::vector<Ref<SceneObject>> fresh;
    for (int i = 0; i < 100; ++i)
        fresh.emplace_back(f.scene.CreateObject("new"));
    for (auto& r : old)
        EXPECT_FALSE(r);
    for (auto& r : fresh)
        EXPECT_EQ(r->Name(), "new");
}

TEST(Ref, ComponentHandlesEndWithTheComponentOnly)
{
    SceneFixture f;
    auto& o = f.scene.CreateObject("o");
    Ref<Recorder> a = &f.Record(o, "a");
    Ref<Recorder> b = &f.Record(o, "b");
    a->DestroyImmediate();
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Label(), "b");
    EXPECT_EQ(o.GetComponent<Recorder>(), b.Get());
}

TEST(Ref, KeysHashMaps)
{
    SceneFixture f;
    std::unordered_map<Ref<SceneObject>, int> ids;
    auto& a = f.scene.CreateObject("a");
    auto& b = f.scene.CreateObject("b");
    ids[a] = 1;
    ids[b] = 2;
    EXPECT_EQ(ids.at(Ref<SceneObject>(a)), 1);
    EXPECT_EQ(ids.at(Ref<SceneObject>(b)), 2);
    Ref<SceneObject> gone = a;
    a.DestroyImmediate();
    auto& c = f.scene.CreateObject("c"); // may take a's slot
    // Even if c sits where a was, its handle has to be a different key, or c would pick up the 1
    // stored for a.
    EXPECT_EQ(ids.count(Ref<SceneObject>(c)), 0u);
    EXPECT_EQ(ids.at(gone), 1) << "a gone handle still finds its entry, to be erased";
}

TEST(Ref, CastsAndCompares)
{
    SceneFixture f;
    auto& o = f.scene.CreateObject("o");
    Recorder& r = f.Record(o, "r");
    Ref<engine::Component> base = &r;
    EXPECT_EQ(engine::RefCast<Recorder>(base).Get(), &r);
    EXPECT_TRUE(Ref<Recorder>(&r) == base);
    // A null handle must not equal a live one, even across Recorder and Component.
    EXPECT_FALSE(Ref<Recorder>() == base);
    EXPECT_FALSE(Ref<Recorder>());
    EXPECT_EQ(Ref<Recorder>(nullptr).Get(), nullptr);
}
