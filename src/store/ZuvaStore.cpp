#include "ZuvaStore.h"

#include "UserSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zuva {

QString ZuvaStore::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

ZuvaStore::ZuvaStore(const QString &folder) : m_folder(folder)
{
    const QDir dir(folder);
    m_master = std::make_unique<SqlDatabase>(dir.filePath(QString::fromLatin1(MasterFileName)),
                                             SqlDatabase::Mode::ReadOnly);
    const QString userPath = dir.filePath(QString::fromLatin1(UserFileName));
    m_userCreated = !QFileInfo::exists(userPath);
    m_user = std::make_unique<SqlDatabase>(userPath, SqlDatabase::Mode::ReadWrite);
    m_upgradeChanges = UserSchema::ensure(*m_user);
}

} // namespace zuva
