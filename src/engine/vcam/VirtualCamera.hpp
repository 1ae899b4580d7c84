#pragma once
/// Virtual cameras: poses a camera brain can show, each following and looking at scene objects, and blend
/// lists that play their cameras one after another with holds and blends.

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {

/// Where a camera stands, where it looks and how wide it sees.
struct CameraPose
{
    Vec3 Position;
    Quaternion Rotation;
    float FieldOfView = 60;
};

CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float t);

/// Anything a brain can make live: a single virtual camera or a blend list.
class VirtualCameraBase : public Component
{
public:
    ~VirtualCameraBase() override;

    /// The highest priority among live cameras wins; the one enabled last breaks ties.
    int Priority = 10;
    /// The pose for a lens of this aspect (width / height) now.
    virtual CameraPose State(float aspect) const = 0;
    /// Moves the camera's own time on (blend lists).
    virtual void Advance(float) {}
    /// Restarts as if it just became live with no camera before it.
    virtual void Reset() {}

    /// Set on cameras that a blend list plays; the brain does not pick them on their own.
    bool IsChildOfBlendList() const { return childOfBlendList_; }
    std::uint64_t EnabledSerial() const { return enabledSerial_; }

    /// Every enabled virtual camera, in the order they were enabled.
    static const std::vector<VirtualCameraBase*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BlendListCamera;
    bool childOfBlendList_ = false;
    std::uint64_t enabledSerial_ = 0;
};

/// A camera that stands at an offset from its follow target (or where its object is) and turns to its look-at
/// target, framed at the composer's screen position.
class VirtualCamera final : public VirtualCameraBase
{
public:
    Ref<SceneObject> Follow;
    Ref<SceneObject> LookAt;
    /// From the follow target to the camera, in world units.
    Vec3 FollowOffset{0, -10, -10};
    float FieldOfView = 40;
    /// Where the look-at target sits on the screen, 0..1 from the left and from the bottom.
    float ComposerScreenX = 0.5f;
    float ComposerScreenY = 0.5f;
    /// The map's up: heights grow towards -z.
    Vec3 WorldUp{0, 0, -1};
    /// Turns the follow offset about the world's up, degrees per second (a fly-around).
    float OrbitDegreesPerSecond = 0;

    CameraPose State(float aspect) const override;
    void Advance(float dt) override { orbitDegrees_ += OrbitDegreesPerSecond * dt; }
    void Reset() override { orbitDegrees_ = 0; }

private:
    float orbitDegrees_ = 0;
};

/// Plays its cameras in order: each is held, then the next is blended in; the last one stays.
class BlendListCamera final : public VirtualCameraBase
{
public:
    struct Instruction
    {
        Ref<VirtualCamera> Camera;
        /// Seconds the camera is shown after its blend in has finished.
        float Hold = 1;
        /// Seconds of the blend from the previous camera into this one (ignored for the first).
        float Blend = 1;
    };

    void SetInstructions(std::vector<Instruction> instructions);
    const std::vector<Instruction>& Instructions() const { return instructions_; }
    /// Plays again from the first camera when the last one's hold is over.
    bool Loop = false;

    CameraPose State(float aspect) const override;
    /// Moves its own time and its cameras' on.
    void Advance(float dt) override;
    void Reset() override;
    double Time() const { return time_; }
    /// The camera shown now (the one blended into while a blend runs), or -1 without any.
    int CurrentIndex() const;

private:
    std::vector<Instruction> instructions_;
    double time_ = 0;
};

} // namespace engine
