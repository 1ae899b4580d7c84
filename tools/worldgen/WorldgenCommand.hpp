#pragma once
/// The quorblen-worldgen command line: generate, validate and render a WorldData folder.

#include <ostream>
#include <string>
#include <vector>

namespace QMX::Worldgen {

/// The largest picture `render --size` draws: its surface stays far below what the image library can
/// address (2^31 bytes).
constexpr int MaxRenderSize = 8192;

/// Runs one command (`args` without the program name); returns the exit code: 0 done, 1 failed, 2 bad usage.
int RunWorldgenCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace QMX::Worldgen
