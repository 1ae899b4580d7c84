/*
 * Checks how a tutorial part narrows the game down to the control it asks for, and how the element
 * to cut out is found. Both tests spread objects over a scene named "MainScene" and the active
 * scene that holds the canvas, because the disabler and the finder must search both. The disabler
 * keeps state between its two calls, so restoring follows disabling on the same object; the finder
 * is asked again after each change of the scenes.
 */
#include "guidance/tutorial/SelectableDisabler.hpp"

#include <gtest/gtest.h>

#include "core/contracts/TutorialMarks.hpp"
#include "engine/ui/controls/Button.hpp"
#include "guidance/tutorial/UnmaskElements.hpp"
#include "guidance/tutorial/overlay/OverlayTestKit.hpp"

namespace QMX::Guidance {
namespace {

using Core::PointableObjectId;
using Core::TutorialTrigger;

struct TutorialGatingTest : test::OverlayTest
{
    // Adds a button without any tutorial mark; a test vouches for it by adding a
    // TutorialSelectable to its object.
    engine::Button& Control(engine::SceneObject& parent, const char* name)
    {
        return parent.AddChild(name).AddComponent<engine::Button>();
    }
};

TEST_F(TutorialGatingTest, OnlyTheControlsVouchedForTheTriggerStayUsableAndAllComeBack)
{
    engine::Scene& main = scenes.CreateScene("MainScene");
    engine::SceneObject& mainRoot = main.CreateObject("Hud");
    engine::Button& build = Control(mainRoot, "BuildButton");
    build.Object().AddComponent<Core::TutorialSelectable>(build, TutorialTrigger::BuildButtonTap);
    engine::Button& upgrade = Control(mainRoot, "UpgradeButton");
    upgrade.Object().AddComponent<Core::TutorialSelectable>(upgrade, TutorialTrigger::AnyClaim);
    engine::Button& always = Control(mainRoot, "Settings");
    // The third argument keeps the control usable under a trigger other than its own: it is marked
    // AnyClaim, like UpgradeButton, yet survives BuildButtonTap.
    always.Object().AddComponent<Core::TutorialSelectable>(always, TutorialTrigger::AnyClaim, true);
    engine::Button& off = Control(mainRoot, "AlreadyOff");
    off.SetInteractable(false);
    engine::Button& hidden = Control(mainRoot, "Hidden");
    hidden.Object().SetActive(false);
    engine::Button& active = Control(*canvasObject, "InTheActiveScene");
    engine::Button& doomed = Control(mainRoot, "Doomed");

    SelectableDisabler disabler(scenes);
    disabler.DisableSelectables(TutorialTrigger::BuildButtonTap);
    struct Case
    {
        engine::Button* control;
        bool usable;
    } const during[] = {{&build, true},   {&upgrade, false}, {&always, true}, {&off, false},
                        {&hidden, false}, {&active, false},  {&doomed, false}};
    for (const Case& c : during)
        EXPECT_EQ(c.control->Interactable(), c.usable) << c.control->Object().Name();

    // One control is added and one destroyed between the two calls. Restoring must cope with the
    // destroyed one, and doomed is left out of the list below because its reference is now dead.
    engine::Button& late = Control(mainRoot, "Late");
    doomed.Object().DestroyImmediate();
    disabler.RestoreSelectables();
    // AlreadyOff is expected to be usable as well: restoring switches controls on and does not
    // bring back the state they had before.
    for (engine::Button* b : {&build, &upgrade, &always, &off, &hidden, &active, &late})
        EXPECT_TRUE(b->Interactable()) << b->Object().Name() << ": every control of the part's start is usable";
}

TEST_F(TutorialGatingTest, TheCutOutIsFoundInTheMainSceneFirstThenInTheActiveOne)
{
    engine::Scene& main = scenes.CreateScene("MainScene");
    UnmaskElements finder(scenes);
    engine::SceneObject& inActive = canvasObject->AddChild("BuildButton");
    inActive.AddComponent<Core::TutorialUnmaskElement>(PointableObjectId::BuildButton);
    EXPECT_EQ(finder.GetUnmaskElement(PointableObjectId::BuildButton), &inActive) << "only in the active scene";
    EXPECT_EQ(finder.GetUnmaskElement(PointableObjectId::ClaimButton), nullptr);
    // Undefined names no element, so the answer is null, as it is for an id that nothing carries.
    EXPECT_EQ(finder.GetUnmaskElement(PointableObjectId::Undefined), nullptr);

    engine::SceneObject& root = main.CreateObject("Hud");
    engine::SceneObject& inMain = root.AddChild("Panel").AddChild("BuildButton");
    // Here the id is set by Initialize after the component was added, which must work as well as
    // passing it to the constructor.
    inMain.AddComponent<Core::TutorialUnmaskElement>().Initialize(PointableObjectId::BuildButton, nullptr);
    EXPECT_EQ(finder.GetUnmaskElement(PointableObjectId::BuildButton), &inMain) << "the main scene's first";
    // Hides the element through its ancestor while its own flag stays on, so the finder has to
    // judge visibility by the whole chain of parents.
    root.SetActive(false);
    EXPECT_EQ(finder.GetUnmaskElement(PointableObjectId::BuildButton), &inActive) << "a copy that shows goes first";
    inActive.SetActive(false);
    EXPECT_EQ(finder.GetUnmaskElement(PointableObjectId::BuildButton), &inMain) << "none shows: the first, hidden";
}

} // namespace
} // namespace QMX::Guidance
