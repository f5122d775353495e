#include "Commands.h"

namespace zuva {

ZuvaStore openCliStore(const CliArguments &arguments, CliOutput &output, ZuvaStore::UserAccess access)
{
    const LockWait wait = cliLockWait(arguments, output.err);
    if (!arguments.dir.isEmpty())
        return ZuvaStore(arguments.dir, wait, access);
    const QString program = ZuvaStore::programFolder();
    return ZuvaStore(program, ZuvaStore::userFolderFor(program), wait, access);
}

} // namespace zuva
