/*
 * Checks that a Recibo at the top of the amount range gets its negated subtotal, and that totals
 * just past it make CeldasDe throw RuntimeError 6 naming the text rather than return a wrapped
 * figure.
 */
#include "core/Movimientos.h"

#include "data/Importe.h"
#include "data/TestData.h"
#include "platform/system/RuntimeError.h"

#include <gtest/gtest.h>

TEST(Movimientos, AReceiptPastTheAmountRangeIsRefusedNotWrapped)
{
    TestData data;
    const EscritorImporte escribir;
    const Cuentas::Celdas c = Cuentas::CeldasDe(Cuentas::Tipo::Recibo, "$ 9999999999999,99", escribir, escribir(0));
    EXPECT_EQ(c.haber, "$ 9999999999999,99");
    EXPECT_EQ(c.subtotal, "$ -9999999999999,99");
    // (its subtotal was written "$ -92233720368547758,08")
    for (const char* total : {"$ 92233720368547758,08", "$ 10000000000000,00"}) {
        try {
            Cuentas::CeldasDe(Cuentas::Tipo::Recibo, total, escribir, escribir(0));
            // Reached only when CeldasDe returned instead of throwing.
            ADD_FAILURE() << "read: " << total;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 6) << total;
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(total))) << e.Description().toStdString();
        }
    }
}
