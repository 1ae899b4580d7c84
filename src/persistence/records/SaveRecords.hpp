#pragma once

/// Every save record, for code that reads or writes the whole tree.
#include "persistence/records/RootRecords.hpp"
