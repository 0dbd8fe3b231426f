/*
 * Generates a small data set twice into one temporary folder, then checks that the second run
 * replaced the rows rather than adding to them. It also checks that the Factura row names an
 * invoice layout that can be read, that every sale's date, time, total, type and customer id are
 * in the forms the generator writes, and that frmBases opens the folder with the expected row
 * count and no opening faults.
 */
#include "bench/generate.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "invoice_designer/DisenoFactura.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "platform/system/SeamGuard.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(generateDataSet, FillsEveryTableWithRowsTheWindowsCanRead)
{
    QTemporaryDir dir;
    bench::generateDataSet(dir.path(), bench::Sizes{30, 12, 400});
    bench::generateDataSet(dir.path(), bench::Sizes{30, 12, 400});  // replaces, does not add
    const QString datos = dir.filePath("Datos");
    EXPECT_EQ(TestData::readRows(datos, "Articulos").size(), 30);
    EXPECT_EQ(TestData::readRows(datos, "Clientes").size(), 12);
    EXPECT_EQ(TestData::readRows(datos, "Iva").size(), 3);
    EXPECT_EQ(TestData::readRows(datos, "Impuesto").size(), 1);
    // a sale is printed on the layout the Factura row names
    const auto factura = TestData::readRows(datos, "Factura");
    ASSERT_EQ(factura.size(), 1);
    EXPECT_EQ(factura[0]["rutafactura"], QDir(dir.path()).absoluteFilePath("facturas/ventas.ovf"));
    DisenoFactura leido;
    EXPECT_NO_THROW(LeerArchivoFactura(factura[0]["rutafactura"], leido));
    EXPECT_EQ(factura[0]["cantlineas"], "20");

    const auto ventas = TestData::readRows(datos, "Ventas");
    ASSERT_EQ(ventas.size(), 400);
    const QRegularExpression fecha(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    const QRegularExpression hora(QStringLiteral("^\\d\\d:\\d\\d$"));
    // The pattern allows a minus after "$ ", and the totals of receipts must match it too.
    const QRegularExpression importe(QStringLiteral("^\\$ -?\\d+,\\d\\d$"));
    for (const auto& v : ventas) {
        EXPECT_TRUE(fecha.match(v["fecha"]).hasMatch()) << v["fecha"].toStdString();
        EXPECT_TRUE(hora.match(v["hora"]).hasMatch()) << v["hora"].toStdString();
        EXPECT_TRUE(importe.match(v["total"]).hasMatch()) << v["total"].toStdString();
        EXPECT_TRUE(QStringList({"Contado", "Credito", "Recibo"}).contains(v["tipo"]));
        const int cliente = v["idcliente"].toInt();
        // Cash sales without a customer store 0, and every other sale names a customer from 1 to
        // 12.
        EXPECT_TRUE(cliente >= 0 && cliente <= 12);
    }

    // and the store opens it without complaint
    SeamGuard carpeta(ProgramFolder::setOverride, dir.path());
    // The "," decimal separator and "$" currency match the generated amounts, so the store can
    // read them.
    SeamGuard regional(Regional::setOverride, RegionalValues{",", "$"});
    // The count comes through the store rather than straight from SQLite, so it shows the store
    // sees the same 400 rows.
    EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), 400);
    EXPECT_TRUE(frmBases::instance().FallasApertura().isEmpty());
    frmBases::unloadInstance();
}
