#pragma once

/// A result or the spatial error that prevented it.

#include <optional>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Core {

template <class T> class OperationResult
{
public:
    OperationResult(T result) : result_(std::move(result)) {} // NOLINT: a result converts implicitly
    OperationResult(SpatialError error) : error_(error) {}    // NOLINT: so does an error

    const std::optional<T>& Result() const { return result_; }
    SpatialError Error() const { return error_; }

private:
    std::optional<T> result_;
    SpatialError error_ = SpatialError::None;
};

} // namespace QMX::Core
