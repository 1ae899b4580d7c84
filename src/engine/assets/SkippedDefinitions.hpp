#pragma once

/// The definitions ReportDefinitionError logged as skipped: a failure further on may come from one, and names it.

#include <string>
#include <vector>

namespace engine {

/// What was reported skipped since the last ForgetSkippedDefinitions (the first ones, in order; any thread).
std::vector<std::string> SkippedDefinitions();
void ForgetSkippedDefinitions();

} // namespace engine
