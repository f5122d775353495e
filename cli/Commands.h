#pragma once

#include "CliArguments.h"
#include "CliOutput.h"
#include "ZuvaStore.h"

#include <functional>

namespace zuva {

// Exit statuses of zuva-cli.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;     // a failure the command reported (also a failed write of its output)
inline constexpr int ExitUsage = 2;       // a wrong command line
inline constexpr int ExitBusy = 3;        // another program held a database file (or a server was busy or
                                          // unreachable) longer than --wait

// Opens the database files: both from --dir, or without it the master file from the program's
// folder and the user file from where the program keeps it (ZuvaStore::userFolderFor).
ZuvaStore openCliStore(const CliArguments &arguments, CliOutput &output,
                       ZuvaStore::UserAccess access = ZuvaStore::UserAccess::ReadWrite);
// Opens the same store once more, on the thread that calls it, without telling of waits.
std::function<ZuvaStore()> cliStoreOpener(const CliArguments &arguments, CliOutput &output);

// Each command returns the process exit status.
int runCalc(const CliArguments &arguments, CliOutput &output);
int runExport(const CliArguments &arguments, CliOutput &output);
int runCheck(const CliArguments &arguments, CliOutput &output);
int runExample(const CliArguments &arguments, CliOutput &output);
int runFigures(const CliArguments &arguments, CliOutput &output);
int runSensitivityCommand(const CliArguments &arguments, CliOutput &output);
int runCopy(const CliArguments &arguments, CliOutput &output);

} // namespace zuva
