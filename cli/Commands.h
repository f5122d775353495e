#pragma once

#include "CliArguments.h"
#include "CliOutput.h"

namespace zuva {

// Each command returns the process exit status: 0 success, 1 a failure it reported.
int runCalc(const CliArguments &arguments, CliOutput &output);
int runExport(const CliArguments &arguments, CliOutput &output);
int runCheck(const CliArguments &arguments, CliOutput &output);
int runExample(const CliArguments &arguments, CliOutput &output);

} // namespace zuva
