/*
 * Looks up shared colours, sprites and values by key, against the game's real assets and against a
 * folder with broken or missing definitions. The key tables are walked in full, so a key added
 * without its asset fails here. The remaining tests cover the text tag for inline icons and an
 * assigner that follows a shared colour until its scene is unloaded.
 */
#include "core/resources/SharedResources.hpp"
#include "core/resources/ReferenceAssigners.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/resources/SharedKeys.hpp"
#include "core/shared/Errors.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::Core;

engine::AssetStore GameAssets()
{
    return engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
}

TEST(SharedResources, EveryKeyOfTheTablesHasItsAsset)
{
    SharedResources resources(GameAssets());
    // Existence alone isn't enough: a colour must be at least half opaque, a sprite must have an
    // emoji and a value must be above zero.
    for (std::string_view key : SharedColors)
        EXPECT_GE(resources.GetSharedColor(std::string(key)).Color().a, 0.5f);
    for (std::string_view key : SharedSprites)
        EXPECT_FALSE(resources.GetSharedSprite(std::string(key)).Emoji().empty());
    for (std::string_view key : SharedValues)
        EXPECT_GT(resources.GetSharedValue(std::string(key)).Value, 0);
    try {
        resources.GetSharedColor("NoSuchColor");
        FAIL();
    } catch (const ArgumentOutOfRangeError& e) {
        // The error carries the name of the parameter as well as the rejected key, so a caller can
        // tell which argument was wrong.
        EXPECT_EQ(e.ParamName(), "colorKey");
        EXPECT_NE(std::string(e.what()).find("NoSuchColor"), std::string::npos);
    }
    EXPECT_THROW(resources.GetSharedValue("Nope"), std::invalid_argument);
}

TEST(SharedResources, BrokenOrMissingAssetsNameTheFile)
{
    qmxtest::TestFolder folder;
    std::filesystem::create_directories(folder.Path() / "Definitions/SharedColors");
    // Two numbers don't make a colour, so construction itself must fail, before any key is asked
    // for.
    std::ofstream(folder.Path() / "Definitions/SharedColors/NegativeColor.json") << R"({"Color": [1, 0]})";
    try {
        SharedResources resources((engine::AssetStore(folder.Path())));
        FAIL();
    } catch (const engine::DefinitionError& e) {
        EXPECT_NE(std::string(e.what()).find("NegativeColor.json"), std::string::npos) << e.what();
    }
    // The same file is now valid, so what still makes the load fail is the absence of the other
    // keys.
    std::ofstream(folder.Path() / "Definitions/SharedColors/NegativeColor.json") << R"({"Color": [1, 0, 0, 1]})";
    EXPECT_THROW(SharedResources((engine::AssetStore(folder.Path()))), engine::DefinitionError)
        << "the other keys are missing";
}

TEST(SharedResources, InTextExperienceTag)
{
    // The tag writes the colour as RGBA in hex. Alpha 0.5 is 127.5 of 255, which rounds up to 128,
    // or 80 in hex. Without a colour argument the tag is opaque white.
    EXPECT_EQ(SharedResources::GetSharedIconInTextTag(InTextIcon::Experience, {1, 0, 0, 0.5f}),
              "<sprite name=\"experience\" color=#FF000080>");
    EXPECT_EQ(SharedResources::GetSharedIconInTextTag(InTextIcon::Experience),
              "<sprite name=\"experience\" color=#FFFFFFFF>");
    EXPECT_THROW(SharedResources::GetSharedIconInTextTag(static_cast<InTextIcon>(3)), std::invalid_argument);
}

TEST(GraphicColorAssigner, FollowsSetButNotAComponentWrite)
{
    engine::SceneManager scenes;
    ColorReference shared({0.1f, 0.2f, 0.3f, 1});
    engine::SceneObject& o = scenes.CreateScene("Ui").CreateObject("Icon");
    o.AddComponent<engine::RectTransform>();
    auto& image = o.AddComponent<engine::Image>();
    o.AddComponent<GraphicColorAssigner>().SetReference(&shared);
    scenes.Update();
    EXPECT_FLOAT_EQ(image.GetColor().b, 0.3f);
    shared.color.r = 0.9f;
    EXPECT_FLOAT_EQ(image.GetColor().r, 0.1f);
    shared.Set({0, 1, 0, 1});
    EXPECT_FLOAT_EQ(image.GetColor().g, 1.0f);
    // Unloading destroys the assigner while the colour is still alive. The Set that follows would
    // write to a dead image if the subscription had survived.
    scenes.UnloadAll();
    shared.Set({1, 1, 1, 1}); // the assigner is gone
}

} // namespace
