#pragma once

#include <QString>

namespace zuva::test {

// Makes a file write-protected for this process and undoes it at the end. An ordinary user loses
// the write permission; root ignores permissions, so for root the file is made immutable
// (chattr +i), which only root can undo. Not every file system offers that: active() says
// whether the file is protected.
class WriteProtection
{
public:
    explicit WriteProtection(const QString &filePath);
    ~WriteProtection();

    WriteProtection(const WriteProtection &) = delete;
    WriteProtection &operator=(const WriteProtection &) = delete;

    bool active() const { return m_active; }

private:
    QString m_filePath;
    bool m_immutable = false;
    bool m_active = false;
};

} // namespace zuva::test
