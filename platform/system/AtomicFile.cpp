#include "platform/system/AtomicFile.h"

#include <QSaveFile>

#include "platform/system/RuntimeError.h"

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_file(std::make_unique<QSaveFile>(path))
{
    // No direct-write fallback: an unwritable folder fails instead of
    // overwriting the old file in place.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly))
        fail();
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        m_file->cancelWriting();
}

void AtomicFile::write(const QByteArray& bytes)
{
    if (m_committed || m_file->write(bytes) != bytes.size())
        fail();
}

void AtomicFile::commit()
{
    if (m_committed || !m_file->commit())
        fail();
    m_committed = true;
}

void AtomicFile::fail() const
{
    throw RuntimeError(ErrNum::FileAccess, QStringLiteral("Error de acceso a la ruta o al archivo"));
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFile f(path);
    f.write(bytes);
    f.commit();
}
