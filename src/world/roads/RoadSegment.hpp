#pragma once
/// One straight, non-degenerate piece of a road line.

#include "engine/math/Vector.hpp"

namespace QMX::World {

class RoadSegment
{
public:
    RoadSegment(engine::Vec3 start, engine::Vec3 end) : start_(start), end_(end), length_((end - start).Length()) {}

    engine::Vec3 Start() const { return start_; }
    engine::Vec3 End() const { return end_; }
    float Length() const { return length_; }

private:
    engine::Vec3 start_;
    engine::Vec3 end_;
    float length_;
};

} // namespace QMX::World
