// The export command from the main window: Ctrl+F6 writes the list of the
// open section.
#include "app/frmPrincipal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "articles/frmArticulos.h"
#include "data/TestData.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/UiDriver.h"
#include "platform/forms/CommonDialog.h"

static void cargarRecursos() { Q_INIT_RESOURCE(app); }

namespace {

void llenar(const QString& d)
{
    const qint64 iva = TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A001"}, {"nombre", "Arroz largo"}, {"stock", "10"}, {"pcompra", "80"},
                                         {"subtotal", "100"}, {"idtipoiva", QString::number(iva)}});
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Ana"}, {"ifiscal", "20-1"}, {"tel1", "555"}});
    TestData::insertRow(d, "Proveedores", {{"codigo", "P1"}, {"nombre", "Sur, Norte"}, {"ifiscal", "30-1"}, {"telefono", "444"}});
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cargarRecursos();
        Settings::setFileOverride(m_settings.filePath("corvo.ini"));
        m_data = std::make_unique<TestData>(llenar);
        frmPrincipal& p = frmPrincipal::instance();
        p.Show();
        p.activateWindow();
        ui::pump(20);
        CommonDialog::setResponder([this](const CommonDialog& d, bool save) {
            ++m_dialogos;
            EXPECT_TRUE(save);
            EXPECT_EQ(d.DialogTitle, "Exportar...");
            EXPECT_EQ(d.Filter, "Hoja de Microsoft Excel|*.xls|Archivo de texto separado por comas|*.txt");
            EXPECT_EQ(d.FileName, "");
            return m_ruta;
        });
    }
    void TearDown() override
    {
        CommonDialog::setResponder(nullptr);
        frmPrincipal::unloadInstance(vbFormCode);
        ui::pump();
        m_data.reset();
        Settings::setFileOverride(QString());
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(frmPrincipal::instance().windowHandle(), k, m);
        ui::pump();
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_salida;
    QString m_ruta = m_salida.filePath("articulos.txt");
    int m_dialogos = 0;
    FakePrinters m_printers{{"Listas"}};
    std::unique_ptr<TestData> m_data;
};

}  // namespace

TEST_F(ExportarTest, CtrlF6WritesTheArticleListShown)
{
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_dialogos, 0) << "nothing to export before a list is shown";

    tecla(Qt::Key_F2);
    ASSERT_TRUE(frmArticulos::isLoaded());
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_dialogos, 1);
    EXPECT_EQ(leer(m_ruta), QByteArray("A001,Arroz largo,10,\"$ 80,00\",\"$ 100,00\",\"$ 121,00\"\r\n"));
}

TEST_F(ExportarTest, CustomerAndSupplierListsAsTextAndSheet)
{
    tecla(Qt::Key_F4);
    m_ruta = m_salida.filePath("clientes.TXT");
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(leer(m_ruta), QByteArray("C1,Ana,,20-1,555\r\n"));

    tecla(Qt::Key_F3);
    m_ruta = m_salida.filePath("proveedores.txt");
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(leer(m_ruta), QByteArray("P1,\"Sur, Norte\",,30-1,444\r\n"));

    m_ruta = m_salida.filePath("proveedores");  // no ending: the first filter's
    tecla(Qt::Key_F6, Qt::ControlModifier);
    const QByteArray hoja = leer(m_ruta + ".xls");
    EXPECT_TRUE(hoja.contains(QByteArray("\x16Listado de proveedores")));
    EXPECT_TRUE(hoja.contains(QByteArray("\x0aSur, Norte")));
    EXPECT_EQ(m_dialogos, 3);
}
