#include "platform/testing/FakePrinters.h"

#include <atomic>

class FakePrinters::Backend : public PrintBackend {
public:
    QStringList names;
    QString defaultName;
    QSizeF pageSize;
    std::shared_ptr<RecordingLog> log;
    RecordingPrintDevice* last = nullptr;
    std::atomic<int> asked{0};

    // (asked on a worker thread too)
    QStringList installedPrinters() override
    {
        ++asked;
        return names;
    }
    QString defaultPrinter() override { return defaultName; }
    std::unique_ptr<PrintDevice> openDevice(const QString& name) override
    {
        auto device = std::make_unique<RecordingPrintDevice>(name, log, pageSize);
        last = device.get();
        return device;
    }
};

FakePrinters::FakePrinters(const QStringList& names, const QString& defaultName, QSizeF pageSize)
    : m_log(std::make_shared<RecordingLog>()), m_backend(std::make_shared<Backend>())
{
    m_backend->names = names;
    m_backend->defaultName = defaultName.isEmpty() && !names.isEmpty() ? names.first() : defaultName;
    m_backend->pageSize = pageSize;
    m_backend->log = m_log;
    setPrintBackend(m_backend);
}

FakePrinters::~FakePrinters()
{
    setPrintBackend(nullptr);
}

RecordingPrintDevice* FakePrinters::lastDevice() const
{
    return m_backend->last;
}

int FakePrinters::timesAsked() const
{
    return m_backend->asked;
}

void FakePrinters::setInstalled(const QStringList& names)
{
    m_backend->names = names;
}
