#pragma once
// A worksheet file in the BIFF2 binary format: one BOF record (version 2,
// document type 10), one record per cell in call order, one EOF record;
// nothing else (no dimensions, fonts or widths). Text cells (LABEL) hold up
// to 255 bytes in Windows-1252; integer cells (INTEGER) an unsigned 16-bit
// value. Rows and columns are 1-based.
//
//   ExcelFile x;
//   x.OpenFile(path);
//   x.EWriteString(3, 3, "Listado de clientes");
//   x.CloseFile();              // only now does the file appear at path
//
// The records go to a temporary file beside path as they are written;
// CloseFile puts it in place of any earlier file. A writer discarded without
// CloseFile (after an error) leaves no file behind and the earlier one as it
// was. Errors are RuntimeError: 75 when the file cannot be written, 5 for a
// row, column, text or value the format cannot hold (nothing is written then).
#include <QByteArray>
#include <QString>
#include <memory>

class AtomicFile;

class ExcelFile {
public:
    ExcelFile();
    ~ExcelFile();
    ExcelFile(const ExcelFile&) = delete;
    ExcelFile& operator=(const ExcelFile&) = delete;

    void OpenFile(const QString& FileName);
    // R 1..65536, c 1..255, T at most 255 characters.
    void EWriteString(int R, int c, const QString& T);
    // I 0..65535.
    void EWriteInteger(int R, int c, qint32 I);
    void CloseFile();

private:
    void celda(quint16 tipo, int R, int c, const QByteArray& cuerpo);
    void volcar();

    std::unique_ptr<AtomicFile> m_file;
    QByteArray m_pendiente;  // records not yet handed to the file
};
