#pragma once

/// Makes the task object of a definition's kind, gives it its services and initialises it.

#include <memory>
#include <vector>

#include "economy/rewards/GameReward.hpp"
#include "guidance/tasks/PlayerTask.hpp"

namespace engine {
class Container;
using Resolver = Container;
} // namespace engine

namespace QMX::Guidance {

class IPlayerTaskFactory
{
public:
    virtual ~IPlayerTaskFactory() = default;
    /// `saveModel` is null for a new task. A definition of a kind the board does not know throws
    /// InvalidOperationError "Unrecognized PlayerTaskDefinitionType: " and its record name.
    virtual std::unique_ptr<PlayerTask> Create(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                               const Persistence::GuideTaskSaveModel* saveModel) = 0;
};

/// Resolves each kind's services from the container it was made in.
class PlayerTaskFactory final : public IPlayerTaskFactory
{
public:
    explicit PlayerTaskFactory(engine::Resolver& resolver) : resolver_(resolver) {}

    std::unique_ptr<PlayerTask> Create(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                       const Persistence::GuideTaskSaveModel* saveModel) override;

private:
    engine::Resolver& resolver_;
};

} // namespace QMX::Guidance
