#pragma once
// The print device of a real print queue. The document is kept until EndDoc
// and only then drawn with QPainter on a QPrinter and handed to the queue, so a
// document that is abandoned (KillDoc, or a job that failed half-way) never
// reaches the printer: the system's queues cannot take back a job once begun.
#include "platform/print/PrintDevice.h"

#include <vector>

class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(const QString& printerName);

    QString deviceName() const override { return m_name; }
    QSizeF pageSize() const override;
    void beginDoc() override;
    void newPage() override;
    void drawText(double x, double y, const QString& text, const PrintFont& font) override;
    void drawPicture(double x, double y, const QImage& image) override;
    void endDoc() override;
    void abortDoc() noexcept override;

private:
    struct Op {
        enum Kind { Text, Picture, NewPage } kind;
        double x = 0;
        double y = 0;
        QString text;
        PrintFont font;
        QImage image;
    };
    void requireOpen() const;

    QString m_name;
    bool m_open = false;
    QSizeF m_pageSize;
    std::vector<Op> m_ops;
};
