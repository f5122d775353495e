/*
 * Implements a write-only, unbuffered QIODevice over a raw file descriptor. writeData calls
 * ::write until every byte is out and keeps the errno of the first failure, so writeError and
 * writeErrorText can report it after the stream is flushed.
 */
#include "DescriptorDevice.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zuva {

DescriptorDevice::DescriptorDevice(int descriptor) : m_descriptor(descriptor)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorDevice::readData(char *, qint64)
{
    return -1;
}

qint64 DescriptorDevice::writeData(const char *data, qint64 size)
{
    // Once a write has failed, every later write fails at once, so the kept errno stays the first
    // one.
    if (m_writeError != 0)
        return -1;
    qint64 written = 0;
    // ::write may take fewer bytes than asked; the loop goes on from data + written until size
    // bytes are out.
    while (written < size) {
        const ssize_t result = ::write(m_descriptor, data + written, static_cast<std::size_t>(size - written));
        if (result < 0) {
            // An interrupted write is retried rather than kept as an error.
            if (errno == EINTR)
                continue;
            m_writeError = errno;
            setErrorString(writeErrorText());
            return -1;
        }
        written += result;
    }
    return written;
}

QString DescriptorDevice::writeErrorText() const
{
    switch (m_writeError) {
    case 0:
        return {};
    case EPIPE:
        return QStringLiteral("der Empfänger hat die Ausgabe geschlossen");
    case ENOSPC:
        return QStringLiteral("der Datenträger ist voll");
    case EDQUOT:
        return QStringLiteral("das Speicherkontingent ist erschöpft");
    case EFBIG:
        return QStringLiteral("die größte erlaubte Dateigröße ist erreicht");
    case EBADF:
        return QStringLiteral("die Ausgabe ist nicht geöffnet");
    default:
        return QString::fromLocal8Bit(std::strerror(m_writeError));
    }
}

} // namespace zuva
