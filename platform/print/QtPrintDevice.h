#pragma once
// The print device of a real print queue, drawn with QPainter on a QPrinter.
#include "platform/print/PrintDevice.h"

#include <QPainter>
#include <QPrinter>

class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(const QString& printerName);
    ~QtPrintDevice() override;

    QString deviceName() const override { return m_name; }
    QSizeF pageSize() const override;
    void beginDoc() override;
    void newPage() override;
    void drawText(double x, double y, const QString& text, const PrintFont& font) override;
    void drawPicture(double x, double y, const QImage& image) override;
    void endDoc() override;
    void abortDoc() noexcept override;

private:
    double toDevice(double twips) const;

    QString m_name;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
};
