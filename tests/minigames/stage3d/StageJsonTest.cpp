/*
 * Parses small JSON texts and reads them through the checked getters, first with good values and
 * then with a table of bad reads, each of which must throw an error naming the place and the key.
 */
#include "minigames/stage3d/StageJson.hpp"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace QMX::Minigames;

TEST(StageJson, ReadsCheckedValuesAndNamesTheFileAndKeyOfABadOne)
{
    const StageJson j =
        StageJson::FromJson(nlohmann::json::parse(R"({"n": 2.5, "i": 3, "v": [1, 2, 3], "c": "#FF800040",
        "c6": "#00FF00", "s": {"k": 1}})"),
                            "Definitions/X.json");
    EXPECT_FLOAT_EQ(j.Number("n", 0, 5), 2.5f);
    EXPECT_EQ(j.Integer("i", 0, 5), 3);
    EXPECT_EQ(j.Vector("v"), (engine::Vec3{1, 2, 3}));
    // Two hex digits per channel, with alpha last: 80 is 128, about 0.502 of full green, and 40 is
    // 64, about 0.251 alpha.
    const engine::Color c = j.Colour("c");
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6f);
    // Six digits carry no alpha, so the colour is fully opaque.
    EXPECT_FLOAT_EQ(j.Colour("c6").a, 1);
    EXPECT_FLOAT_EQ(j.Section("s").Number("k"), 1);

    struct Case
    {
        const char* what;
        std::function<void()> read;
        // Only a part of the message is compared, so text such as the limits may follow it. In a
        // section the path gains the section's name after a space.
        const char* message;
    };
    for (const Case& c : {
             Case{"missing", [&] { j.Number("none"); }, "Definitions/X.json: 'none' is missing"},
             Case{"out of range", [&] { j.Number("n", 0, 1); }, "Definitions/X.json: 'n' must lie between"},
             Case{"not whole", [&] { j.Integer("n", 0, 5); }, "'n' must be a whole number"},
             Case{"not three", [&] { j.Vector("n"); }, "'n' must be three numbers"},
             Case{"no size", [&] { j.Size("v2"); }, "'v2' is missing"},
             Case{"not a colour", [&] { j.Colour("n"); }, "'n' must be a text"},
             Case{"bad digits",
                  [&] { StageJson::FromJson(nlohmann::json::parse(R"({"c": "#GG0000"})"), "f").Colour("c"); },
                  "'c' must be \"#RRGGBB\""},
             Case{"in a section", [&] { j.Section("s").Number("q"); }, "Definitions/X.json s: 'q' is missing"},
         }) {
        try {
            c.read();
            // A read that does not throw is recorded as a failure, and the remaining cases still
            // run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}
