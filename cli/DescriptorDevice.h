#pragma once

#include <QIODevice>

namespace zuva {

// Writes straight to a file descriptor (standard output or error) and keeps the first write
// error, so that a command can tell whether everything it printed arrived: a closed pipe or a full
// disk must not pass unnoticed, as they do with a buffered stream that is never checked.
class DescriptorDevice : public QIODevice
{
public:
    explicit DescriptorDevice(int descriptor);

    bool isSequential() const override { return true; }
    // The errno of the first failed write, 0 while all writes succeeded.
    int writeError() const { return m_writeError; }
    // The first write error in German words.
    QString writeErrorText() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    int m_descriptor;
    int m_writeError = 0;
};

} // namespace zuva
