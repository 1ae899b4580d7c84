/*
 * Tests the object tree: component lookup up and down the hierarchy, active state, sibling order,
 * paths and rejected arguments. Most cases share LookupTree, whose markers carry numbers, so a
 * lookup result can be compared as a list of ids that shows both what was found and in which
 * order. Each case builds its own tree and may change it freely.
 */
#include "engine/scene/SceneObject.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.hpp"

using engine::SceneObject;
using scenetest::Recorder;
using scenetest::SceneFixture;

namespace {

struct Marker : engine::Component
{
    explicit Marker(int id_) : id(id_) {}
    int id;
};

std::vector<int> Ids(const std::vector<Marker*>& markers)
{
    std::vector<int> ids;
    for (auto* m : markers)
        ids.push_back(m->id);
    return ids;
}

/// root(1) -> a(2) -> a1(3, inactive object); root -> b(inactive, 4)
struct LookupTree : SceneFixture
{
    // These references are initialised in declaration order, each from one above it, and scene is
    // ready because the base class is constructed first. Reordering them would use an unset
    // parent.
    SceneObject& root = scene.CreateObject("root");
    SceneObject& a = root.AddChild("a");
    SceneObject& a1 = a.AddChild("a1");
    SceneObject& b = root.AddChild("b");
    LookupTree()
    {
        root.AddComponent<Marker>(1);
        a.AddComponent<Marker>(2);
        a1.AddComponent<Marker>(3);
        a1.SetActive(false);
        b.AddComponent<Marker>(4);
        b.SetActive(false);
    }
};

} // namespace

TEST(SceneObject, LookupByTypeWithAndWithoutInactive)
{
    LookupTree t;
    // A search below an object includes the object itself and goes depth first: a1 (3) comes
    // before b (4) in the full list.
    EXPECT_EQ(Ids(t.root.GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(t.root.GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
    std::vector<Marker*> buffer{t.b.GetComponent<Marker>()};
    t.a.GetComponentsInChildren(buffer, true);
    EXPECT_EQ(Ids(buffer), (std::vector<int>{2, 3})) << "the reused buffer is cleared first";
    EXPECT_EQ(t.a1.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(t.a1.GetComponentInChildren<Marker>(true)->id, 3);
    EXPECT_EQ(t.a1.GetComponent<Marker>()->id, 3) << "on self, inactive or not";

    // With its own marker gone, a1 has to look further up, which makes the next lookups return an
    // ancestor's id.
    t.a1.GetComponent<Marker>()->DestroyImmediate();
    EXPECT_EQ(t.a1.GetComponentInParent<Marker>(true)->id, 2) << "nearest ancestor";
    t.a.SetActive(false);
    EXPECT_EQ(t.a1.GetComponentInParent<Marker>()->id, 1) << "inactive ancestors skipped";
    EXPECT_EQ(t.a1.GetComponentInParent<Marker>(true)->id, 2);

    // Marker 3 is destroyed and a is inactive by now, so only 1 is left, or 1, 2 and 4 with
    // inactive objects included.
    EXPECT_EQ(Ids(t.scenes.FindObjectsOfType<Marker>()), (std::vector<int>{1}));
    EXPECT_EQ(Ids(t.scenes.FindObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(t.scenes.FindObjectOfType<Recorder>(true), nullptr);
}

TEST(SceneObject, ActiveInHierarchyFollowsAncestors)
{
    LookupTree t;
    EXPECT_TRUE(t.a.ActiveInHierarchy());
    t.root.SetActive(false);
    EXPECT_TRUE(t.a.ActiveSelf());
    EXPECT_FALSE(t.a.ActiveInHierarchy());
    // LookupTree switched a1 off itself, so its own flag has to be set as well. It still stays
    // inactive until root is switched on again.
    t.a1.SetActive(true);
    EXPECT_FALSE(t.a1.ActiveInHierarchy());
    t.root.SetActive(true);
    EXPECT_TRUE(t.a1.ActiveInHierarchy());
    // Moving under an inactive parent deactivates.
    t.a.SetParent(&t.b);
    EXPECT_FALSE(t.a.ActiveInHierarchy());
    EXPECT_FALSE(t.a1.ActiveInHierarchy());
}

TEST(SceneObject, SiblingOrder)
{
    SceneFixture f;
    auto& p = f.scene.CreateObject("p");
    for (const char* n : {"a", "b", "c", "d"})
        p.AddChild(n);
    auto names = [&] {
        std::string s;
        for (SceneObject& c : p.Children())
            s += c.Name();
        return s;
    };
    // Takes d out of position 3 and puts it at 1, moving b and c back by one: "abcd" becomes
    // "adbc".
    p.Child(3).SetSiblingIndex(1);
    EXPECT_EQ(names(), "adbc");
    p.Child(0).SetAsLastSibling();
    EXPECT_EQ(names(), "dbca");
    p.Child(3).SetAsFirstSibling();
    EXPECT_EQ(names(), "adbc");
    EXPECT_EQ(p.FindChild("b")->SiblingIndex(), 2);
    p.FindChild("b")->SetParent(nullptr);
    EXPECT_EQ(names(), "adc");
    // p holds index 0 among the roots, so b follows at 1.
    EXPECT_EQ(f.scene.Find("b")->SiblingIndex(), 1) << "appended to the roots";
}

TEST(SceneObject, FindByPath)
{
    LookupTree t;
    EXPECT_EQ(t.root.FindChild("a/a1"), &t.a1);
    EXPECT_EQ(t.root.FindChild("a/zz"), nullptr);
    // A scene's Find does return the inactive b, unlike the manager's Find below.
    EXPECT_EQ(t.scene.Find("root/b"), &t.b);
    EXPECT_EQ(t.scenes.Find("root/a"), &t.a);
    EXPECT_EQ(t.scenes.Find("root/b"), nullptr) << "inactive objects are not found";
}

TEST(SceneObject, RejectsBadValues)
{
    LookupTree t;
    // root is above a1, so this would close a loop in the tree. The parent check after both throws
    // shows that a rejected call leaves the tree as it was.
    EXPECT_THROW(t.root.SetParent(&t.a1), std::invalid_argument);
    EXPECT_THROW(t.a.SetParent(&t.a), std::invalid_argument);
    EXPECT_EQ(t.a.Parent(), &t.root);
    EXPECT_THROW(t.root.SetLayer(32), std::out_of_range);
    EXPECT_THROW(t.root.SetLayer(-1), std::out_of_range);
    t.root.SetLayer(31);
    EXPECT_EQ(t.root.Layer(), 31);
    EXPECT_TRUE(t.root.CompareTag("Untagged"));
    t.root.SetTag("Player");
    EXPECT_TRUE(t.root.CompareTag("Player"));
}

TEST(SceneObject, NoComponentsOnAnObjectBeingDestroyed)
{
    SceneFixture f;
    auto& o = f.scene.CreateObject("o");
    auto& r = f.Record(o, "r");
    bool threw = false;
    // Catches the error inside the hook so that it does not leave OnDestroy, and passes the
    // outcome out through the flag.
    r.onDestroy = [&](Recorder& self) {
        try {
            self.Object().AddComponent<Marker>(1);
        } catch (const std::logic_error&) {
            threw = true;
        }
    };
    o.DestroyImmediate();
    EXPECT_TRUE(threw);
}
