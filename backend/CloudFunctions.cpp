/*
 * Keeps callables by name under one mutex; Find hands out a copy, so a function can run without
 * the lock held.
 */
#include "backend/CloudFunctions.hpp"

namespace backend {

void CloudFunctionRegistry::Register(const std::string& name, CloudFunction function)
{
    std::lock_guard lock(mutex_);
    // Registering a name again replaces its earlier function.
    functions_[name] = std::move(function);
}

std::optional<CloudFunction> CloudFunctionRegistry::Find(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    auto it = functions_.find(name);
    if (it == functions_.end()) return std::nullopt;
    return it->second;
}

} // namespace backend
