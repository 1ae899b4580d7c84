// What the map looks like in the real program, on SDL's software renderer and in a window drawn with OpenGL:
// Denmark's ground in its lighting profile, the dashed centre line that repeats along its roads, the world drawn
// at the video settings' render scale on the software renderer only, the map's round buttons with their outline
// and soft shadow, and a fortune teller's face-down cards, whose question marks repeat across their backs.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "FirstLessons.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/resources/LightingProfiles.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "minigames/fortuneteller/FortuneTellerCard.hpp"
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"
#include "minigames/fortuneteller/FortuneTellerSystem.hpp"
#include "support/OffscreenVideo.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace {

using namespace QMX;

constexpr int32_t Denmark = 3417;
const engine::Color Ground{0.56f, 0.62f, 0.45f, 1}; // the region's ground material

using Rgb = std::array<int, 3>;

/// A saved picture, read with y counted from the bottom as the game counts screen points.
struct Picture
{
    engine::PngImage image;
    explicit Picture(const std::filesystem::path& file) : image(engine::ReadPng(file)) {}
    Rgb At(int x, int y) const
    {
        const std::uint32_t p =
            image.At(std::clamp(x, 0, image.Width - 1), std::clamp(image.Height - 1 - y, 0, image.Height - 1));
        return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
    }
};

int Distance(Rgb a, Rgb b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

/// The colour most pixels of the rectangle show.
Rgb MostCommon(const Picture& p, engine::Rect r)
{
    std::map<Rgb, int> counts;
    for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.Y + r.Height); y += 2)
        for (int x = static_cast<int>(r.X); x < static_cast<int>(r.X + r.Width); x += 2)
            ++counts[p.At(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

/// The ground's colour in a profile's light, as the renderer shades a face looking up.
Rgb LitGround(const Core::LightingProfile& profile)
{
    engine::Lighting l;
    l.Direction = profile.Direction.Normalized();
    l.LightColor = profile.LightColor * profile.Intensity;
    l.Ambient = profile.Ambient;
    const engine::Color shade = l.Shade({0, 0, -1});
    const auto to8 = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {to8(Ground.r * shade.r), to8(Ground.g * shade.g), to8(Ground.b * shade.b)};
}

/// Marks of the card's back that lie wholly inside it: areas unlike its background, away from its edges.
int WholeMarks(const Picture& p, engine::Rect r)
{
    const Rgb background = MostCommon(p, r);
    const int x0 = static_cast<int>(r.X) + 2, y0 = static_cast<int>(r.Y) + 2;
    const int w = static_cast<int>(r.Width) - 4, h = static_cast<int>(r.Height) - 4;
    std::vector<int> seen(static_cast<std::size_t>(w * h), 0);
    const auto mark = [&](int x, int y) { return Distance(p.At(x0 + x, y0 + y), background) > 90; };
    int whole = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[static_cast<std::size_t>(y * w + x)] || !mark(x, y)) continue;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[static_cast<std::size_t>(y * w + x)] = 1;
            int size = 0;
            bool edge = false;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++size;
                edge = edge || cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<std::size_t>(ny * w + nx)] ||
                        !mark(nx, ny))
                        continue;
                    seen[static_cast<std::size_t>(ny * w + nx)] = 1;
                    stack.push_back({nx, ny});
                }
            }
            if (!edge && size > 60) ++whole;
        }
    return whole;
}

/// The session's whole look, checked in whatever renderer its window has.
void CheckTheMapsLook(App::GameSession& game, const std::filesystem::path& pictures, const std::string& tag,
                      bool software)
{
    apptest::WindowPlayer player(game);
    const Core::LightingProfiles profiles =
        Core::LightingProfiles::Load(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
    std::string coastal;
    for (const auto& a : profiles.Lights)
        if (std::find(a.RegionIds.begin(), a.RegionIds.end(), Denmark) != a.RegionIds.end()) coastal = a.Light;
    ASSERT_FALSE(coastal.empty()) << "Denmark has a profile of its own";

    // Denmark's ground, where nothing stands on it, in its profile's light rather than the plain material.
    player.Settle();
    const Picture region(player.Picture(pictures, tag + "-denmark"));
    const engine::Rect middle{engine::Screen::Width() * 0.2f, engine::Screen::Height() * 0.25f,
                              engine::Screen::Width() * 0.6f, engine::Screen::Height() * 0.5f};
    const Rgb ground = MostCommon(region, middle);
    const Rgb expected = LitGround(*profiles.Find(coastal));
    const Rgb plain = LitGround(*profiles.Find(profiles.FallbackRegionLight));
    EXPECT_LE(Distance(ground, expected), 9) << "ground " << ground[0] << "," << ground[1] << "," << ground[2];
    EXPECT_GE(Distance(ground, plain), 20) << "not the plain ground's colour";

    // The roads' centre line: white well inside the asphalt, away from the edge lines along the shoulders, which
    // only a texture repeating along the road draws.
    const auto asphalt = [&](int x, int y) {
        const Rgb c = region.At(x, y);
        return (c[0] > 190 && c[1] > 190 && c[2] > 190) ||
               (std::abs(c[0] - c[1]) < 14 && c[2] + 4 >= c[0] && c[0] > 50 && c[0] < 140);
    };
    int centreLine = 0;
    for (int y = static_cast<int>(middle.Y); y < static_cast<int>(middle.Y + middle.Height); ++y)
        for (int x = static_cast<int>(middle.X); x < static_cast<int>(middle.X + middle.Width); ++x) {
            const Rgb c = region.At(x, y);
            if (c[0] < 190 || c[1] < 190 || c[2] < 190) continue;
            bool inside = true;
            for (int d = -7; d <= 7 && inside; d += 7)
                inside = asphalt(x + d, y) && asphalt(x, y + d) && asphalt(x + d, y + d) && asphalt(x + d, y - d);
            centreLine += inside;
        }
    EXPECT_GT(centreLine, 20) << "a dashed centre line inside the roads";

    // The video settings' render scale draws the world smaller where that pays, on the software renderer only.
    const auto& renderer = game.Project().Get<engine::RenderSystem>();
    EXPECT_FLOAT_EQ(renderer.RenderScale(), game.Project().Get<Core::GraphicsSettings>().RenderScale);
    EXPECT_LT(renderer.RenderScale(), 1) << "the video settings chose one";
    EXPECT_EQ(renderer.Stats().ScaledCameras, software ? 1 : 0);

    // The zoom-in button: round (its square's corner shows the map), a light ring just inside its edge over its
    // dark face, and a soft shadow below it on the map.
    engine::SceneObject* zoom = player.Shown("ZoomIn");
    ASSERT_NE(zoom, nullptr);
    const engine::Rect b = UI::SeenRect(*zoom->GetComponent<engine::RectTransform>());
    const auto* face = zoom->GetComponent<engine::RoundedImage>();
    ASSERT_NE(face, nullptr);
    const float scale = b.Width / zoom->GetComponent<engine::RectTransform>()->GetRect().Width;
    const float ring = face->OutlineWidth() * scale;
    const int cx = static_cast<int>(b.X + b.Width / 2), cy = static_cast<int>(b.Y + b.Height / 2);
    const Rgb corner = region.At(static_cast<int>(b.X + 2), static_cast<int>(b.Y + b.Height - 3));
    const Rgb centreLeft = region.At(static_cast<int>(b.X + b.Width * 0.12f), cy); // left of the emoji
    const Rgb outline = region.At(static_cast<int>(b.X + ring / 2), cy);
    EXPECT_GE(Distance(corner, centreLeft), 60) << "the square's corner is not the button's face";
    EXPECT_GE(outline[0] + outline[1] + outline[2], 3 * 200) << "the light outline";
    EXPECT_LE(centreLeft[0] + centreLeft[1] + centreLeft[2], 3 * 90) << "the dark face";
    const Rgb under = region.At(cx, static_cast<int>(b.Y - 2 * scale));
    const Rgb beside = region.At(static_cast<int>(b.X - b.Width * 0.6f), static_cast<int>(b.Y - 2 * scale));
    EXPECT_LT(under[0] + under[1] + under[2], beside[0] + beside[1] + beside[2] - 30) << "the shadow under it";

    // A fortune teller beside a road, come when its timer ran out (the clock fast, as a player's minutes go by):
    // its card draw shows several whole question marks on each face-down card.
    auto& clock = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<Core::ITimeSystem>();
    clock.SetTimeSpeed(100);
    Minigames::FortuneTellerObject* teller = nullptr;
    ASSERT_TRUE(player.RunUntil([&] {
        auto* system = player.Find<Minigames::FortuneTellerSystem>();
        const auto spawned = system ? system->SpawnedFortuneTellers() : std::vector<Minigames::FortuneTellerObject*>{};
        teller = spawned.empty() ? nullptr : spawned.front();
        return teller != nullptr;
    }));
    clock.SetTimeSpeed(1);
    Minigames::FortuneTellerMinigame* draw = nullptr;
    for (int attempt = 0; attempt < 3 && !draw; ++attempt) {
        ASSERT_TRUE(player.TapWorld(teller->Object().Transform().Position()));
        player.RunUntil(
            [&] {
                for (auto* m : player.All<Minigames::FortuneTellerMinigame>())
                    if (m->Object().ActiveInHierarchy() && !m->SpawnedCards().empty()) draw = m;
                return draw != nullptr;
            },
            10);
    }
    ASSERT_NE(draw, nullptr) << "a tap on the teller opens its draw";
    player.Frames(90); // the cards come in
    const Picture cards(player.Picture(pictures, tag + "-fortune-teller"));
    int checked = 0;
    for (Minigames::FortuneTellerCard* card : draw->SpawnedCards()) {
        engine::SceneObject* back = nullptr;
        for (engine::RectTransform* rt : card->Object().GetComponentsInChildren<engine::RectTransform>(false))
            if (rt->Object().Name() == "QuestionMarks") back = &rt->Object();
        if (!back) continue;
        const engine::Rect r = UI::SeenRect(*back->GetComponent<engine::RectTransform>());
        EXPECT_GE(WholeMarks(cards, r), 3) << "card " << checked << ": question marks repeat across its back";
        ++checked;
    }
    EXPECT_GE(checked, 1);
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}

} // namespace

TEST(MapLookProgram, LightingRoadsButtonsAndCardBacksOnTheSoftwareRenderer)
{
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Denmark), nullptr);
    CheckTheMapsLook(game, pictures.Path(), "software", true);
    game.Quit();
}

TEST(MapLookProgram, LightingRoadsButtonsAndCardBacksInAnOpenGlWindow)
{
    const qmxtest::OffscreenVideo video; // the game's window on SDL's offscreen display, first made, last gone
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Denmark), nullptr);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_RendererInfo info{};
    if (!window || !SDL_GetRenderer(window) || SDL_GetRendererInfo(SDL_GetRenderer(window), &info) != 0 ||
        std::string(info.name) != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    CheckTheMapsLook(game, pictures.Path(), "opengl", false);
    game.Quit();
}
