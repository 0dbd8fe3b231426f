/*
 * Builds a BIFF2 worksheet in memory and hands it to an AtomicFile in pieces. OpenFile starts the
 * buffer with the BOF record. Each EWrite call checks its arguments and appends one cell record
 * through celda, which flushes once 64 KiB are pending. CloseFile appends EOF, flushes and
 * commits. Calls must come in that order, because the writers use the file that OpenFile creates.
 */
#include "export/ExcelFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Windows1252.h"

namespace {

constexpr int kArgumentoNoValido = 5;
// Pending bytes at which celda hands the buffer to the file; smaller sheets reach the file only in
// CloseFile.
constexpr int kVolcado = 64 * 1024;

// Low byte first, as every BIFF field is written here.
void agregar16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

[[noreturn]] void noValido()
{
    throw RuntimeError(kArgumentoNoValido, QStringLiteral("Llamada a procedimiento o argumento no válido"));
}

}  // namespace

ExcelFile::ExcelFile() = default;
ExcelFile::~ExcelFile() = default;

void ExcelFile::OpenFile(const QString& FileName)
{
    m_file = std::make_unique<AtomicFile>(FileName);
    // A second OpenFile drops whatever the previous writer had not flushed.
    m_pendiente.clear();
    // Version 2, document type 10: the header the program's sheets have always
    // carried. A reader that accepts only the worksheet type 0x0010 refuses it.
    static const char bof[] = {0x09, 0x00, 0x04, 0x00, 0x02, 0x00, 0x0A, 0x00};
    m_pendiente.append(bof, sizeof bof);
}

// Record layout: type, length 7 plus the body, row and column turned 0-based, three zero bytes,
// then the body; row 300, column 3 is stored as 299 and 2.
void ExcelFile::celda(quint16 tipo, int R, int c, const QByteArray& cuerpo)
{
    agregar16(m_pendiente, tipo);
    agregar16(m_pendiente, quint16(7 + cuerpo.size()));
    agregar16(m_pendiente, quint16(R - 1));
    agregar16(m_pendiente, quint16(c - 1));
    m_pendiente.append(3, '\0');
    m_pendiente.append(cuerpo);
    if (m_pendiente.size() >= kVolcado)
        volcar();
}

void ExcelFile::volcar()
{
    if (!m_pendiente.isEmpty()) {
        m_file->write(m_pendiente);
        m_pendiente.clear();
    }
}

void ExcelFile::EWriteString(int R, int c, const QString& T)
{
    // Checked before anything is appended, so a refused cell leaves the buffer as it was.
    if (R < 1 || R > 65536 || c < 1 || c > 255 || T.size() > 255)
        noValido();
    const QByteArray texto = toWindows1252(T);
    // The length goes in one byte, so the encoded size is checked as well as the character count.
    if (texto.size() > 255)
        noValido();
    QByteArray cuerpo;
    cuerpo.reserve(1 + texto.size());
    cuerpo.append(char(quint8(texto.size())));
    cuerpo.append(texto);
    celda(0x0004, R, c, cuerpo);
}

void ExcelFile::EWriteInteger(int R, int c, qint32 I)
{
    if (R < 1 || R > 65536 || c < 1 || c > 255 || I < 0 || I > 65535)
        noValido();
    QByteArray cuerpo;
    agregar16(cuerpo, quint16(I));
    celda(0x0002, R, c, cuerpo);
}

void ExcelFile::CloseFile()
{
    static const char eof[] = {0x0A, 0x00, 0x00, 0x00};
    m_pendiente.append(eof, sizeof eof);
    volcar();
    // The file appears only here; reset drops the writer so a later OpenFile starts afresh.
    m_file->commit();
    m_file.reset();
}
