// The calculator window: keys typed while it is active work its buttons and
// never reach the display, F5 closes it, and it stays above other windows.
#include "calculator/frmCalc.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/UiDriver.h"

namespace {

// Keys as the keyboard sends them: to whatever has the focus in the window.
void teclas(frmCalc& c, const char* texto)
{
    for (const char* k = texto; *k; ++k)
        QTest::keyClick(c.windowHandle(), *k);
    ui::pump();
}

class CalculadoraVentanaTest : public ::testing::Test {
protected:
    void SetUp() override { data = std::make_unique<TestData>(); }
    void TearDown() override
    {
        frmCalc::unloadInstance();
        ui::pump();
        data.reset();
    }
    std::unique_ptr<TestData> data;
};

} // namespace

TEST_F(CalculadoraVentanaTest, TypedKeysWorkTheButtonsAndF5Closes)
{
    frmCalc& c = frmCalc::instance();
    c.Show();
    c.activateWindow();
    ui::pump();
    EXPECT_TRUE(c.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(c.Caption(), "Calculadora - Orvantis");

    ui::focus(c.txtDisplay);
    teclas(c, "12.5*2");
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    ui::pump();
    EXPECT_EQ(c.txtDisplay->Text(), "25");
    EXPECT_DOUBLE_EQ(c.Acumulado(), 25);

    teclas(c, "123");
    QTest::keyClick(c.windowHandle(), Qt::Key_Backspace);
    ui::pump();
    EXPECT_EQ(c.txtDisplay->Text(), "12");
    teclas(c, "ab,");     // letters and the comma key do nothing
    EXPECT_EQ(c.txtDisplay->Text(), "12");

    ui::click(c.cmdClear);
    ui::click(c.cmdNumero[7]);
    ui::click(c.cmdOperador[4]);
    ui::click(c.cmdNumero[0]);
    ui::click(c.cmdEquals);
    EXPECT_EQ(c.txtDisplay->Text(), "");

    QTest::keyClick(c.windowHandle(), Qt::Key_F5);
    ui::pump();
    EXPECT_FALSE(frmCalc::isLoaded());
}

// A message box (any modal window) is above the calculator: while one shows
// the calculator is among the normal windows, and on top again once the
// last one has gone. A window that is not modal changes nothing.
TEST_F(CalculadoraVentanaTest, ItGivesWayToModalWindows)
{
    frmCalc& c = frmCalc::instance();
    c.Show();
    ui::pump();
    const auto encima = [&c] { return c.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    ASSERT_TRUE(encima());

    QWidget otra;
    otra.show();
    ui::pump();
    EXPECT_TRUE(encima());

    QMessageBox caja(QMessageBox::Question, " ", "¿Imprime el comprobante?", QMessageBox::Yes | QMessageBox::No);
    caja.setWindowModality(Qt::ApplicationModal);
    QDialog dialogo;
    dialogo.setWindowModality(Qt::ApplicationModal);
    caja.show();
    ui::pump();
    EXPECT_FALSE(encima());
    dialogo.show();  // one modal over another
    caja.hide();
    ui::pump();
    EXPECT_FALSE(encima());
    dialogo.hide();
    ui::pump();
    EXPECT_TRUE(encima());
    EXPECT_TRUE(c.isVisible());
}

// The display shows the whole of every number the arithmetic gives, its
// sign and first digits included: the longest is a negative number with a
// three-digit exponent (22 characters).
TEST_F(CalculadoraVentanaTest, TheDisplayShowsTheWholeNumber)
{
    frmCalc& c = frmCalc::instance();
    c.Show();
    ui::pump();
    const auto entero = [&c](const QString& esperado) {
        SCOPED_TRACE(esperado.toStdString());
        EXPECT_EQ(c.txtDisplay->Text(), esperado);
        ui::pump();
        // the first character stands at the box's left edge or to its right
        EXPECT_EQ(c.txtDisplay->cursorPositionAt(QPoint(2, c.txtDisplay->height() / 2)), 0);
        EXPECT_EQ(c.txtDisplay->cursorPosition(), esperado.size());
    };
    ui::focus(c.txtDisplay);
    teclas(c, "123456789012346*1000000000=");
    ui::click(c.cmdMasMenos);
    entero("-1,23456789012346E+23");
    teclas(c, ("2/3/1" + std::string(108, '0') + "=").c_str());
    entero("6,66666666666667E-109");
    ui::click(c.cmdMasMenos);
    entero("-6,66666666666667E-109");
    c.txtDisplay->setText("-4,94065645841247E-324");
    entero("-4,94065645841247E-324");
}

// The copy button shows its 16-pixel picture inside the button: its border
// is the border every other key of the pad has.
TEST_F(CalculadoraVentanaTest, TheCopyPictureStaysInsideTheButtonsBorder)
{
    frmCalc& c = frmCalc::instance();
    c.Show();
    ui::pump();
    BotonOrv* copiar = c.cmdCopiar;
    BotonOrv* otro = c.cmdDecimal;   // same size, a caption in its middle
    ASSERT_EQ(copiar->size(), otro->size());
    EXPECT_EQ(copiar->PictureRect().size(), QSize(16, 16));
    EXPECT_TRUE(copiar->ContentRect().contains(copiar->PictureRect()));

    copiar->Refresh();
    otro->Refresh();
    const QImage a = copiar->Face(), b = otro->Face();
    const int borde = 3;
    int distintos = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool enBorde = x < borde || y < borde || x >= a.width() - borde || y >= a.height() - borde;
            if (enBorde && a.pixel(x, y) != b.pixel(x, y))
                ++distintos;
        }
    EXPECT_EQ(distintos, 0);
}
