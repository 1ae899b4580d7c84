/*
 * Keeps the list of enabled virtual cameras and works out poses on demand. Advance only
 * accumulates time or orbit degrees; State is const and reads the scene's transforms as they stand
 * at the call, so a caller advances first and then asks for the state. A blend list maps its time
 * to an instruction through Locate, which CurrentIndex and State share, and takes its poses from
 * its cameras' own State.
 */
#include "engine/vcam/VirtualCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

std::vector<VirtualCameraBase*>& Registry()
{
    static std::vector<VirtualCameraBase*> live;
    return live;
}

std::uint64_t g_serial = 0;

float SmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float t)
{
    return {Vec3::Lerp(from.Position, to.Position, t), Quaternion::Slerp(from.Rotation, to.Rotation, t),
            from.FieldOfView + (to.FieldOfView - from.FieldOfView) * t};
}

VirtualCameraBase::~VirtualCameraBase()
{
    // Covers destruction without a preceding OnDisable; std::erase finds nothing if the entry is
    // already gone.
    std::erase(Registry(), this);
}

const std::vector<VirtualCameraBase*>& VirtualCameraBase::Live()
{
    return Registry();
}

void VirtualCameraBase::OnEnable()
{
    // Pre-increment makes the first serial 1, so 0 means never enabled; enabling again yields a
    // fresh, higher serial.
    enabledSerial_ = ++g_serial;
    Registry().push_back(this);
}

void VirtualCameraBase::OnDisable()
{
    std::erase(Registry(), this);
}

CameraPose VirtualCamera::State(float aspect) const
{
    CameraPose pose;
    pose.FieldOfView = FieldOfView;
    const SceneObject* follow = Follow.Get();
    const Vec3 offset =
        orbitDegrees_ == 0 ? FollowOffset : Quaternion::AngleAxis(orbitDegrees_, WorldUp) * FollowOffset;
    pose.Position = follow ? follow->Transform().Position() + offset : Object().Transform().Position();
    const SceneObject* lookAt = LookAt.Get();
    if (!lookAt) {
        pose.Rotation = Object().Transform().Rotation();
        return pose;
    }
    const Vec3 to = lookAt->Transform().Position() - pose.Position;
    pose.Rotation = Quaternion::LookRotation(to, WorldUp);
    // Turning the lens away from the target puts the target off centre, where the composer wants it.
    const float tanV = std::tan(FieldOfView * 0.5f * Quaternion::kDegToRad);
    // With a 40 degree lens, aspect 16:9 and ComposerScreenX 0.75, tanV is 0.364, the argument
    // 0.324 and yaw about -17.9 degrees; at 0.5 the yaw is 0.
    const float yaw = -std::atan((ComposerScreenX - 0.5f) * 2 * tanV * aspect) * Quaternion::kRadToDeg;
    const float pitch = std::atan((ComposerScreenY - 0.5f) * 2 * tanV) * Quaternion::kRadToDeg;
    pose.Rotation = pose.Rotation * Quaternion::AngleAxis(yaw, {0, 1, 0}) * Quaternion::AngleAxis(pitch, {1, 0, 0});
    return pose;
}

void BlendListCamera::SetInstructions(std::vector<Instruction> instructions)
{
    // Old flags are cleared first: in the other order a camera in both lists would end up
    // unflagged, and the brain could pick it on its own.
    for (auto& i : instructions_)
        if (VirtualCamera* c = i.Camera.Get()) c->childOfBlendList_ = false;
    instructions_ = std::move(instructions);
    for (auto& i : instructions_)
        if (VirtualCamera* c = i.Camera.Get()) c->childOfBlendList_ = true;
}

namespace {

/// Where the timeline stands: the camera blended into, and how far that blend is (1 = done).
struct Cue
{
    int Index = -1;
    float Blend = 1;
};

Cue Locate(const std::vector<BlendListCamera::Instruction>& list, double time, bool loop)
{
    if (list.empty()) return {};
    double length = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        length += (i ? std::max(0.0f, list[i].Blend) : 0.0f) + std::max(0.0f, list[i].Hold);
    // Wrapping cuts to the first camera, as its blend counts as zero. With two entries of hold 1
    // and blend 1 the length is 3, so time 3.5 becomes 0.5, camera 0.
    if (loop && length > 0 && time > length) time = std::fmod(time, length);
    double at = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double blend = i ? std::max(0.0f, list[i].Blend) : 0.0;
        // In that same list time 1.5 gives index 1, blend 0.5. A zero blend does not divide for
        // times from 0 up, since a time below the running start has already returned in an earlier
        // pass.
        if (time < at + blend) return {static_cast<int>(i), static_cast<float>((time - at) / blend)};
        at += blend + std::max(0.0f, list[i].Hold);
        if (time < at || i + 1 == list.size()) return {static_cast<int>(i), 1};
    }
    return {static_cast<int>(list.size()) - 1, 1};
}

} // namespace

void BlendListCamera::Advance(float dt)
{
    time_ += dt;
    for (auto& i : instructions_)
        if (VirtualCamera* c = i.Camera.Get()) c->Advance(dt);
}

void BlendListCamera::Reset()
{
    time_ = 0;
    for (auto& i : instructions_)
        if (VirtualCamera* c = i.Camera.Get()) c->Reset();
}

int BlendListCamera::CurrentIndex() const
{
    return Locate(instructions_, time_, Loop).Index;
}

CameraPose BlendListCamera::State(float aspect) const
{
    const Cue cue = Locate(instructions_, time_, Loop);
    if (cue.Index < 0) return {Object().Transform().Position(), Object().Transform().Rotation(), 60};
    const auto pose = [&](int i) -> CameraPose {
        const VirtualCamera* c = instructions_[static_cast<std::size_t>(i)].Camera.Get();
        return c ? c->State(aspect) : CameraPose{Object().Transform().Position(), Object().Transform().Rotation(), 60};
    };
    const CameraPose now = pose(cue.Index);
    if (cue.Blend >= 1 || cue.Index == 0) return now;
    return BlendPoses(pose(cue.Index - 1), now, SmoothStep(cue.Blend));
}

} // namespace engine
