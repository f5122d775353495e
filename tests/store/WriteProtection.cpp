/*
 * Protects a file for the duration of a test. As root it sets the immutable attribute through the
 * external chattr tool; otherwise it makes the file read-only for everyone. The destructor undoes
 * whichever step succeeded and gives the owner write permission back.
 */
#include "WriteProtection.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace zuva::test {

namespace {

// Counts as success only when chattr finishes within ten seconds with exit code 0.
bool chattr(const QString &flag, const QString &filePath)
{
    QProcess process;
    process.start(QStringLiteral("chattr"), {flag, filePath});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

WriteProtection::WriteProtection(const QString &filePath) : m_filePath(filePath)
{
    if (geteuid() == 0)
        m_immutable = m_active = chattr(QStringLiteral("+i"), filePath);
    else
        m_active = QFile::setPermissions(filePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

WriteProtection::~WriteProtection()
{
    if (m_immutable)
        chattr(QStringLiteral("-i"), m_filePath);
    else if (m_active)
        QFile::setPermissions(m_filePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace zuva::test
