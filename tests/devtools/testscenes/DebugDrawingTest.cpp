/*
 * Checks the edge list of a debug box, whose order is part of the expectation, and the fixed font
 * sizes of the inline text scene, including the error for an undefined size.
 */
#include "devtools/testscenes/DebugDrawing.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "devtools/testscenes/ProductListing.hpp"

using QMX::DevTools::DebugBounds;
using QMX::DevTools::InlineTextDebugScene;

TEST(DebugBounds, TheRectanglesRunRoundTheBoxAtBothHeightsAndTheVerticalsJoinTheirCorners)
{
    const auto edges = DebugBounds::Edges({{0, 0, 0}, {1, 2, 3}});
    ASSERT_EQ(edges.size(), 12u);
    const engine::Vec3 bottom[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 3}, {0, 0, 3}};
    // Edges 0 to 3 run round the bottom at y = 0, 4 to 7 round the top at y = 2, and 8 to 11 rise
    // from each bottom corner. The modulo closes the loop: edge 3 ends at corner 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edges[i].first, bottom[i]);
        EXPECT_EQ(edges[i].second, bottom[(i + 1) % 4]);
        EXPECT_EQ(edges[i + 4].first, (engine::Vec3{bottom[i].x, 2, bottom[i].z}));
        EXPECT_EQ(edges[i + 8].first, bottom[i]);
        EXPECT_EQ(edges[i + 8].second, (engine::Vec3{bottom[i].x, 2, bottom[i].z}));
    }
}

TEST(InlineTextDebugScene, ThreeSizesAndNoOther)
{
    EXPECT_EQ(InlineTextDebugScene::FontSize(InlineTextDebugScene::TextSize::Small), 40);
    EXPECT_EQ(InlineTextDebugScene::FontSize(InlineTextDebugScene::TextSize::Medium), 50);
    EXPECT_EQ(InlineTextDebugScene::FontSize(InlineTextDebugScene::TextSize::High), 60);
    try {
        // 3 is not one of the three sizes. It must throw and mention the parameter, not fall back
        // to a default.
        InlineTextDebugScene::FontSize(static_cast<InlineTextDebugScene::TextSize>(3));
        FAIL() << "no fourth size";
    } catch (const QMX::Core::ArgumentOutOfRangeError& ex) {
        EXPECT_NE(std::string(ex.what()).find("size"), std::string::npos);
    }
}
