// The fonts as the screen draws them: bold Tahoma is bold.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/system/Fonts.h"

namespace {

// Dark pixels of a caption drawn in black on white.
int tinta(const QFont& f, const QString& texto)
{
    QImage img(400, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(4, 28, texto);
    p.end();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

}  // namespace

// The program's captions in bold (the designer's "Negrita" labels, the
// options headings, the sale window's customer fields) carry clearly more
// ink than the same captions in regular weight, at the sizes the windows use.
TEST(FuentesNegrita, BoldTahomaCarriesMoreInkThanRegular)
{
    Fonts::RegistrarFuentes();
    for (double puntos : {8.25, 9.75, 12.0}) {
        QFont normal(QStringLiteral("Tahoma"));
        Fonts::SetDesignSize(normal, puntos);
        QFont negrita = normal;
        negrita.setBold(true);
        for (const char* texto8 : {"Impuesto Personalizado", "Cliente: Domicilio"}) {
            const QString texto = QString::fromUtf8(texto8);
            const int n = tinta(normal, texto);
            const int b = tinta(negrita, texto);
            EXPECT_GT(b, n * 12 / 10) << texto.toStdString() << " at " << puntos << " pt: regular " << n << ", bold " << b;
        }
    }
}
