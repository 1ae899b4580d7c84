/*
 * Checks that a component receives its service from a container before it wakes, and which
 * container is used when several could serve. Greeter stores a pointer in Inject and copies the
 * text in Awake, so awokeWith holds the service's text only if the two calls came in that order.
 * The expected pointer is the address of the local Greeting, which shows that the bound instance
 * itself is handed out.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.hpp"
#include "engine/di/Container.hpp"

using engine::SceneObject;
using scenetest::SceneFixture;

namespace {

struct Greeting
{
    std::string text;
};

/// Takes a service from its container and checks it has it by the time it wakes.
struct Greeter final : engine::Component
{
    void Inject(engine::Container& c) override { greeting = &c.Get<Greeting>(); }
    void Awake() override { awokeWith = greeting ? greeting->text : "nothing"; }
    // Stays null when no container applies, since Inject is then not called; Awake reports that as
    // "nothing".
    Greeting* greeting = nullptr;
    std::string awokeWith;
};

} // namespace

TEST(Injection, TemplatesTakeFromTheContainerTheyAreInstantiatedWith)
{
    SceneFixture f;
    Greeting hello{"hello"};
    engine::Container container;
    container.BindInstance(hello);

    auto& root = f.scenes.Instantiate(
        "npc",
        [](SceneObject& r) {
            r.AddComponent<Greeter>();
            r.AddChild("mouth").AddComponent<Greeter>();
        },
        nullptr, &container);
    for (auto* g : root.GetComponentsInChildren<Greeter>()) {
        EXPECT_EQ(g->greeting, &hello);
        EXPECT_EQ(g->awokeWith, "hello") << "injected before Awake";
    }
    // Added later below the same root: still injected.
    EXPECT_EQ(root.AddChild("late").AddComponent<Greeter>().greeting, &hello);
}

TEST(Injection, TheNearestContainerWins)
{
    SceneFixture f;
    Greeting project{"project"}, scene{"scene"}, object{"object"};
    engine::Container projectContainer, sceneContainer, objectContainer;
    projectContainer.BindInstance(project);
    sceneContainer.BindInstance(scene);
    objectContainer.BindInstance(object);

    // From here each step sets a closer container while the farther ones stay set, so the text
    // goes from "project" to "scene" to "object" only if the closer one takes over.
    EXPECT_EQ(f.scene.CreateObject("plain").AddComponent<Greeter>().greeting, nullptr) << "no container: no inject";
    f.scenes.SetDefaultContainer(&projectContainer);
    EXPECT_EQ(f.scene.CreateObject("a").AddComponent<Greeter>().awokeWith, "project");
    f.scene.SetContainer(&sceneContainer);
    EXPECT_EQ(f.scene.CreateObject("b").AddComponent<Greeter>().awokeWith, "scene");
    auto& holder = f.scene.CreateObject("holder");
    holder.SetContainer(&objectContainer);
    EXPECT_EQ(holder.AddChild("c").AddComponent<Greeter>().awokeWith, "object");
}
