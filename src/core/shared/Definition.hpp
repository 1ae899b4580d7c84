#pragma once

/// The base of every designer data asset (products, recipes, map objects, vehicles, tutorials, ...).

#include <string>

namespace QMX::Core {

class Definition
{
public:
    virtual ~Definition() = default;
    virtual bool IsDefinitionValid() const = 0;

    /// The asset name, which is the definition's key (its file name without ".json").
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

} // namespace QMX::Core
