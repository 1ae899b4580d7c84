#pragma once
/// The game program: its services composed, one empty scene, and the frame loop run by a driver.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/quorblen/CommandLine.hpp"

namespace QMX::App {

/// Parses the flags and runs the game; returns the process exit code (2 for a bad flag or value).
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Runs the game with parsed flags; returns the process exit code. `arguments` (argv) are what a restart
/// from the crash screen runs again (Main does it once the run has ended).
int Run(const CommandLine& options, std::ostream& err, const std::vector<std::string>& arguments = {});

} // namespace QMX::App
