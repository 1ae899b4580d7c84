#pragma once
/// A tutorial state that tests set: which lesson runs, if any (the HUD's views hold back while one does).

#include <optional>
#include <string>

#include "core/contracts/Tutorial.hpp"

namespace qmxtest {

struct FakeTutorial final : QMX::Core::ITutorialState
{
    std::optional<std::string> Running;
    std::optional<std::string> CurrentTutorial() const override { return Running; }
};

} // namespace qmxtest
