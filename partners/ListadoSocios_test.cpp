// The printed customer and supplier lists, recorded page by page and compared
// with golden files, for the row counts where the pages break.
#include "partners/SociosPrueba.h"

#include "data/TestData.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/Golden.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace socios_prueba;

namespace {

// n partners K001.. with a few awkward cells: row 2 has a 12-character code,
// row 3 a 20-character phone, row 4 a 30-character name and a 16-character
// fiscal id.
QStringList Fila(int i)
{
    QString codigo = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
    if (i == 2)
        codigo += QStringLiteral("-LARGO-X");
    return {codigo,
            i == 4 ? QStringLiteral("Nombre de treinta caracteres.") + QStringLiteral("X") : QStringLiteral("Socio %1").arg(i),
            QStringLiteral("Fiscal %1 S.A.").arg(i),
            i == 4 ? QStringLiteral("30-12345678-9XY") + QStringLiteral("Z") : QStringLiteral("30-%1").arg(i),
            i == 3 ? QStringLiteral("011-4444-5555 int 12") : QStringLiteral("4444-%1").arg(i, 3, 10, QLatin1Char('0'))};
}

class Listados : public ::testing::Test {
protected:
    Listados() { Settings::setFileOverride(settings.filePath("corvo.ini")); }
    ~Listados() override { Settings::setFileOverride(QString()); }

    // Prints the window's list of n rows, answering Yes; the recorded document.
    template <class T>
    RecordedDocument imprimir(int n)
    {
        SaveSetting("ImpList", "Listas");
        FakePrinters printers({"Tickets", "Listas"});
        TestData data([n](const QString& d) {
            insertarMuchos(d, T::archivo, T::tabla, T::colTelefono, n, Fila);
        });
        auto& f = T::Ventana::instance();
        EXPECT_EQ(f.NombreImpresora, "Listas");
        {
            ScriptedMsgBox boxes;
            boxes.expect(QStringLiteral("Desea imprimir el listado de %1?").arg(T::plural),
                         vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
            f.cmdImprimir_Click();
        }
        T::Ventana::unloadInstance();
        ui::pump();
        const RecordedDocument* doc = printers.log().lastPrinted();
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return {};
        EXPECT_EQ(doc->printer, "Listas");
        return *doc;
    }

    QTemporaryDir settings;
};

}  // namespace

TEST_F(Listados, CustomerListBreaksPagesAfter50ThenEvery51Rows)
{
    struct Caso {
        int filas;
        size_t paginas;
    };
    for (Caso c : {Caso{0, 1}, Caso{50, 1}, Caso{51, 2}, Caso{101, 2}, Caso{102, 3}}) {
        SCOPED_TRACE(c.filas);
        const RecordedDocument doc = imprimir<Clientes>(c.filas);
        ASSERT_EQ(doc.pages.size(), c.paginas);
        for (size_t p = 0; p < c.paginas; ++p) {
            const QString pagina = doc.pages[p].lineTexts().join("\n");
            EXPECT_TRUE(pagina.contains(QStringLiteral("Hoja     %1 de %2").arg(p + 1).arg(c.paginas)));
        }
        const QString ultima = doc.pages.back().lineTexts().last();
        EXPECT_EQ(ultima.size(), 70);
        EXPECT_TRUE(ultima.endsWith(QStringLiteral("Cantidad de clientes: %1").arg(c.filas)));
        EXPECT_GOLDEN(doc.toText(), QStringLiteral("partners/testdata/clientes_%1.txt").arg(c.filas));
    }
}

TEST_F(Listados, SupplierListHasItsOwnTitleAndCount)
{
    const RecordedDocument doc = imprimir<Proveedores>(51);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(doc.pages.back().lineTexts().last().endsWith("Cantidad de proveedores: 51"));
    EXPECT_GOLDEN(doc.toText(), "partners/testdata/proveedores_51.txt");
}

TEST_F(Listados, NoPrintsNothingAndAFailedJobIsAbandoned)
{
    {
        FakePrinters none({});
        TestData data([](const QString& d) { insertarMuchos(d, Clientes::archivo, Clientes::tabla, Clientes::colTelefono, 3, Fila); });
        frmClientes& f = frmClientes::instance();
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el listado de clientes?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes)
            .expect("No se han encontrado impresoras instaladas.", vbInformation);
        f.cmdImprimir_Click();
        frmClientes::unloadInstance();
        ui::pump();
    }
    SaveSetting("ImpList", "Listas");
    FakePrinters printers({"Tickets", "Listas"});
    TestData data([](const QString& d) { insertarMuchos(d, Proveedores::archivo, Proveedores::tabla, Proveedores::colTelefono, 60, Fila); });
    frmProveedores& f = frmProveedores::instance();
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el listado de proveedores?", vbYesNo | vbQuestion | vbDefaultButton1, vbNo);
        f.cmdImprimir_Click();
    }
    EXPECT_TRUE(printers.log().documents.empty());
    {
        ScriptedMsgBox boxes;
        boxes.expectThen("Desea imprimir el listado de proveedores?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes,
                         [&] {
                             ASSERT_NE(printers.lastDevice(), nullptr);
                             printers.lastDevice()->failAfter(40);
                         })
            .expect("No se han encontrado impresoras instaladas.", vbInformation);
        f.cmdImprimir_Click();
    }
    EXPECT_TRUE(printers.log().printed().empty());
    ASSERT_FALSE(printers.log().documents.empty());
    EXPECT_TRUE(printers.log().documents.back().aborted);
    frmProveedores::unloadInstance();
    ui::pump();
}
