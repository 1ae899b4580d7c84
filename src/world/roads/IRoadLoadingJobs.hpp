#pragma once
/// How the road network holds the loading screen while its shoulders are built; the loading screen system
/// stands behind it.

namespace QMX::World {

class IRoadLoadingJobs
{
public:
    virtual ~IRoadLoadingJobs() = default;
    /// A timed `Roads` job of 1000 ms that may not complete on its own.
    virtual void AddRoadsJob() = 0;
    /// Lets the job complete and drops its tokens.
    virtual void CompleteRoadsJob() = 0;
};

} // namespace QMX::World
