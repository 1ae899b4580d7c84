#pragma once
/// Items split by whether the camera sees them (decorations regenerate the visible ones first).

#include <vector>

namespace QMX::Core {

template <class T> class FrustumOrderedItems
{
public:
    FrustumOrderedItems(std::vector<T> inCameraView, std::vector<T> outOfCameraView)
        : inCameraView_(std::move(inCameraView)), outOfCameraView_(std::move(outOfCameraView))
    {}

    const std::vector<T>& InCameraView() const { return inCameraView_; }
    const std::vector<T>& OutOfCameraView() const { return outOfCameraView_; }

private:
    std::vector<T> inCameraView_;
    std::vector<T> outOfCameraView_;
};

} // namespace QMX::Core
