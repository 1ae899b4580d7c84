/*
 * Checks the globe-like bending of the strategic map, from the curve asset up to the picture. The
 * handler turns the camera's height into an intensity and scale on the volume's lens distortion,
 * and its Project bends screen points to match. The fixture drives this by moving the camera and
 * running a frame. The later tests take the distortion and the animation curve alone, comparing
 * the distortion with a double precision formula.
 */
#include "world/strategic/StrategicCurvatureHandler.hpp"

#include <cmath>

#include "StrategicFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PostProcessing.hpp"

namespace QMX::World::testing {
namespace {

class Curvature : public StrategicFixture
{
protected:
    // The distortion is put in the volume's profile before the handler joins the same object. The
    // closing Height call runs a first frame, so a test starts with values already computed.
    void SetUp() override
    {
        engine::SceneObject& cam = scene.CreateObject("Camera");
        camera = &cam.AddComponent<engine::Camera>();
        camera->RenderPostProcessing = true;
        engine::SceneObject& v = scene.CreateObject("GlobalVolume");
        v.AddComponent<engine::PostProcessVolume>().Profile.LensDistortion = engine::LensDistortion{};
        handler = &v.AddComponent<StrategicCurvatureHandler>();
        // Both keys lie on the line value = time with slope 1, so the curve gives back its input
        // and the expected numbers can be worked by hand.
        handler->Curvature = AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); // linear
        handler->gameCamera = camera;
        Height(1000);
    }
    void Height(float km)
    {
        // The camera looks at the map from negative z, so a height of 1000 is z -1000. The
        // handler's values are read only after the frame that follows.
        camera->Transform().SetPosition({0, 0, -km});
        Frame();
    }
    engine::Camera* camera = nullptr;
    StrategicCurvatureHandler* handler = nullptr;
};

TEST_F(Curvature, StrengthFollowsTheCameraHeight)
{
    Height(1600);
    EXPECT_FLOAT_EQ(handler->Distortion()->Intensity, 0.7f);
    EXPECT_FLOAT_EQ(handler->Distortion()->Scale, 1.15f);
    Height(1050);
    // 1050 is halfway from 500 to 1600, so the curve gives 0.5 and the intensity is 0.1 + 0.5 *
    // 0.6 = 0.4. At 1600 the same sum gives 0.7.
    EXPECT_NEAR(handler->Distortion()->Intensity, 0.1f + 0.5f * 0.6f, 1e-5);
    Height(500);
    // A special case: the sum used above would leave 0.1 here, and the picture would still be
    // slightly bent.
    EXPECT_EQ(handler->Distortion()->Intensity, 0) << "at 500 km or lower the picture is flat";
    EXPECT_FALSE(handler->Distortion()->IsActive());
    const engine::Vec2 p{100, 80};
    EXPECT_EQ(handler->Project(p), p);
}

TEST_F(Curvature, SwitchedOffItKeepsItsLastValuesAndProjectFollowsThePostProcessingSwitch)
{
    Height(1600);
    handler->IsCurvatureEnabled = false;
    Height(900);
    // Still the value from 1600; with the curvature on, 900 would give about 0.32.
    EXPECT_FLOAT_EQ(handler->Distortion()->Intensity, 0.7f);
    const engine::Vec2 p{100, 80};
    EXPECT_NE(handler->Project(p), p);
    // No frame is run after this, so Project has to look at the camera's switch when it is called.
    camera->RenderPostProcessing = false;
    EXPECT_EQ(handler->Project(p), p);
}

TEST(LensDistortion, TheCentreStaysAndPointsAroundItBulgeOut)
{
    engine::LensDistortion d;
    d.Intensity = 0.7f;
    d.Scale = 1.15f;
    const engine::Vec2 size{1280, 720};
    EXPECT_EQ(d.DistortScreenPoint({640, 360}, size), (engine::Vec2{640, 360})) << "no division by zero at the centre";
    const engine::Vec2 near = d.DistortScreenPoint({740, 360}, size);
    EXPECT_GT(near.x, 740) << "a globe: the middle grows";
    // The point lies level with the centre, so it may move only sideways.
    EXPECT_NEAR(near.y, 360, 1e-3);
    const engine::Vec2 corner = d.DistortScreenPoint({1280, 720}, size);
    EXPECT_LT(corner.x, 1280) << "and the corners come in";
    // The intensity is still 0.7: with both axes multiplied by zero there is nothing left to bend.
    d.XMultiplier = 0;
    d.YMultiplier = 0;
    EXPECT_FALSE(d.IsActive());
}

TEST(LensDistortion, BendsEveryPointOfThePictureWhereTheFormulaPutsIt)
{
    // The formula worked in double precision with the library's own tangent and arctangent.
    const auto exact = [](const engine::LensDistortion& d, double x, double y, double w, double h) {
        const double k = -100.0 * d.Intensity;
        // The angle is 1.6 degrees per unit of k, held between 1.6 and 160, then turned into
        // radians. Intensity 0.7 gives k = -70 and 112 degrees.
        const double theta = std::min(1.6 * std::max(std::fabs(k), 1.0), 160.0) * 0.017453292;
        const double sigma = 2.0 * std::tan(theta * 0.5);
        const double thetaPrime = d.Intensity > 0 ? 1.0 / theta : theta;
        const double u = (x / w - 0.5) * d.Scale + 0.5, v = (y / h - 0.5) * d.Scale + 0.5;
        const double rx = d.XMultiplier * (u - 0.5 - (2 * d.Center.x - 1)),
                     ry = d.YMultiplier * (v - 0.5 - (2 * d.Center.y - 1));
        const double rho = std::sqrt(rx * rx + ry * ry);
        // The factor below divides by rho, so the centre of the distortion is returned as it came.
        if (rho == 0) return std::pair{x, y};
        // k has the opposite sign to the intensity, so a positive intensity takes the arctangent
        // branch.
        const double f = k > 0 ? std::tan(thetaPrime * rho) / (sigma * rho) : thetaPrime / rho * std::atan(sigma * rho);
        return std::pair{(u + rx * (f - 1)) * w, (v + ry * (f - 1)) * h};
    };
    // The bulging side, the map's (the pinching side's tangent runs to its pole off the picture).
    for (const float intensity : {0.7f, 0.25f, 0.05f}) {
        engine::LensDistortion d;
        d.Intensity = intensity;
        d.Scale = 1.15f;
        // Points off the picture too: a mesh's vertices reach past its edges.
        for (float x = -640; x <= 1920; x += 37)
            for (float y = -360; y <= 1080; y += 29) {
                const engine::Vec2 got = d.DistortScreenPoint({x, y}, {1280, 720});
                const auto [ex, ey] = exact(d, x, y, 1280, 720);
                // Within a hundredth of a pixel. An assertion stops at the first bad point instead
                // of reporting up to 3500 for each intensity.
                ASSERT_NEAR(got.x, ex, 0.01) << intensity << " at " << x << "," << y;
                ASSERT_NEAR(got.y, ey, 0.01) << intensity << " at " << x << "," << y;
            }
    }
}

TEST(LensDistortion, NegativeIntensityPinches)
{
    engine::LensDistortion d;
    d.Intensity = -0.5f;
    const engine::Vec2 p = d.DistortScreenPoint({740, 360}, {1280, 720});
    EXPECT_LT(p.x, 740);
}

TEST(AnimationCurveAsset, KeysAndTheirChecks)
{
    const AnimationCurve c = AnimationCurve::FromJson(
        R"({"keys":[{"time":0,"value":0,"outTangent":0},{"time":1,"value":1,"inTangent":0}]})", "c.json");
    // Flat tangents at both ends make an S-shaped curve that passes through 0.5 halfway. Outside
    // the keys the end values hold, as the next two checks show.
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
    EXPECT_THROW(AnimationCurve::FromJson(R"({"keys":[]})", "c.json"), std::invalid_argument);
    EXPECT_THROW(AnimationCurve::FromJson(R"({"keys":[{"time":1,"value":0},{"time":0,"value":1}]})", "c.json"),
                 std::invalid_argument);
    // Caught by hand because the message matters too: it must name the asset that could not be
    // parsed. FAIL covers the case where nothing is thrown.
    try {
        AnimationCurve::FromJson("{", "Prefabs/World/Curvature.json");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/World/Curvature.json"), std::string::npos);
    }
}

} // namespace
} // namespace QMX::World::testing
