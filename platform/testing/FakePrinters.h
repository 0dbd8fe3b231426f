#pragma once
// Installed printers for a test: while a FakePrinters lives, the printer
// collection holds the names it was given, the first one (or `defaultName`) is
// the system default and current printer, and every printer prints on a
// recording device whose documents land in log().
//
//   FakePrinters printers({"Impresora A", "Impresora B"});
//   ... code that prints ...
//   const RecordedDocument* doc = printers.log().lastPrinted();
//
// FakePrinters none({});   // no printer installed: the printer object raises 482
#include "platform/print/Printer.h"
#include "platform/print/RecordingPrintDevice.h"

#include <QStringList>

#include <memory>

class FakePrinters {
public:
    explicit FakePrinters(const QStringList& names, const QString& defaultName = QString(),
                          QSizeF pageSize = QSizeF(RecordingPrintDevice::kDefaultWidth,
                                                   RecordingPrintDevice::kDefaultHeight));
    ~FakePrinters();
    FakePrinters(const FakePrinters&) = delete;
    FakePrinters& operator=(const FakePrinters&) = delete;

    RecordingLog& log() { return *m_log; }
    // How many times the printers were asked for (the print server's list).
    int timesAsked() const;
    // Printers installed or removed from now on: seen once the list is asked again.
    void setInstalled(const QStringList& names);
    // The device of the printer opened last (the current one after a choice);
    // null before any was opened. Use it to make the device fail.
    RecordingPrintDevice* lastDevice() const;

private:
    class Backend;
    std::shared_ptr<RecordingLog> m_log;
    std::shared_ptr<Backend> m_backend;
};
