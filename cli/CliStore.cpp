/*
 * Opens the ZuvaStore described by the command line, picking the master folder, the user folder
 * and the server setting. It offers two entry points: one for the command's own connection, which
 * reports waits on err, and one factory for further connections that stays silent.
 */
#include "Commands.h"

#include "OpenStore.h"

namespace zuva {

namespace {

ZuvaStore openWith(const CliArguments &arguments, const LockWait &wait, ZuvaStore::UserAccess access)
{
    // configuredServer gets --db, if given, and settles on the server of the user data or none.
    const std::optional<ServerSetting> server = configuredServer(arguments.db);
    if (!arguments.dir.isEmpty())
        return openStore(arguments.dir, arguments.dir, server, wait, access);
    const QString program = ZuvaStore::programFolder();
    // With a server the user data lives there, so the program folder is passed for both; without
    // one, the user file's folder comes from userFolderFor.
    return openStore(program, server ? program : ZuvaStore::userFolderFor(program), server, wait, access);
}

} // namespace

ZuvaStore openCliStore(const CliArguments &arguments, CliOutput &output, ZuvaStore::UserAccess access)
{
    return openWith(arguments, cliLockWait(arguments, output.err), access);
}

std::function<ZuvaStore()> cliStoreOpener(const CliArguments &arguments, CliOutput &output)
{
    LockWait wait = cliLockWait(arguments, output.err);
    // The first connection already says when the command waits; two would talk at once.
    wait.onWaiting = nullptr;
    // The lambda keeps copies of the arguments and of the wait; clearing onWaiting above also
    // drops that callback's reference to err.
    return [arguments, wait] { return openWith(arguments, wait, ZuvaStore::UserAccess::ReadWrite); };
}

} // namespace zuva
