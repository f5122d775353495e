#include "StoreFixture.h"
#include "ZuvaError.h"

#include <QFile>

namespace zuva::test {
namespace {

class DatabaseFiles : public StoreFixture
{
protected:
    QByteArray writeGarbage(const char *file)
    {
        QFile out(path(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray garbage("Dies ist keine Datenbank, sondern ein Brief an die Gemeinde.\n", 62);
        QByteArray content;
        for (int i = 0; i < 200; ++i)
            content += garbage;
        out.write(content);
        return content;
    }

    std::string openError()
    {
        try {
            ZuvaStore opened(folder());
        } catch (const ZuvaError &error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(DatabaseFiles, MissingMasterIsNamedAndNoUserFileIsMade)
{
    QFile::remove(path(ZuvaStore::MasterFileName));
    const std::string message = openError();
    EXPECT_NE(message.find("ZUVA_Master.db"), std::string::npos) << message;
    EXPECT_NE(message.find("nicht gefunden"), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(path(ZuvaStore::UserFileName)));
}

TEST_F(DatabaseFiles, CorruptFilesAreNamedAndLeftUntouched)
{
    for (const char *file : {ZuvaStore::UserFileName, ZuvaStore::MasterFileName}) {
        SCOPED_TRACE(file);
        const QByteArray content = writeGarbage(file);
        const std::string message = openError();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("keine gültige Datenbank"), std::string::npos) << message;
        QFile in(path(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), content);
    }
}

TEST_F(DatabaseFiles, MasterIsOpenedReadOnly)
{
    EXPECT_THROW(store().master().exec(QStringLiteral("DELETE FROM [PG]")), ZuvaError);
    EXPECT_EQ(store().master().scalar(QStringLiteral("SELECT count(*) FROM [PG]")).toInt(), 2);
}

TEST_F(DatabaseFiles, FailedStatementCarriesTheDatabaseText)
{
    try {
        store().user().exec(QStringLiteral("SELECT [nichtda] FROM [ZUVA]"));
        FAIL() << "no error";
    } catch (const ZuvaError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("no such column"), std::string::npos) << message;
        EXPECT_NE(message.find("SELECT [nichtda]"), std::string::npos) << message;
    }
}

} // namespace
} // namespace zuva::test
