#include "Commands.h"

#include "OpenStore.h"

namespace zuva {

ZuvaStore openCliStore(const CliArguments &arguments, CliOutput &output, ZuvaStore::UserAccess access)
{
    const LockWait wait = cliLockWait(arguments, output.err);
    const std::optional<ServerSetting> server = configuredServer(arguments.db);
    if (!arguments.dir.isEmpty())
        return openStore(arguments.dir, arguments.dir, server, wait, access);
    const QString program = ZuvaStore::programFolder();
    return openStore(program, server ? program : ZuvaStore::userFolderFor(program), server, wait, access);
}

} // namespace zuva
