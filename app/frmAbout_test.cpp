// The about box's links and the main window's full-screen mode.
#include "app/frmAbout.h"
#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"

#include <QScreen>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/system/Shell.h"
#include "platform/testing/UiDriver.h"

namespace {

// Same values as the form's resting and hover colours.
const QColor kAzul(0, 0, 255);
const QColor kRojo(255, 0, 0);

// Reads the palette's WindowText role, so these tests expect setForeColor to write that role.
QColor colorDe(Label* l) { return l->palette().color(QPalette::WindowText); }

class AcercaDeTest : public ::testing::Test {
protected:
    // Resources are registered before the box is built, so the logo's icon can load; pumping lets
    // the show finish before each test.
    void SetUp() override
    {
        cargarRecursos();
        frmAbout& a = frmAbout::instance();
        a.Show();
        ui::pump();
    }
    // Unloading after each test gives the next one a fresh instance, with m_presionado false and
    // both links blue.
    void TearDown() override
    {
        frmAbout::unloadInstance();
        ui::pump();
    }
    std::vector<QUrl> opened;
    // Replaces the shell opener for the fixture's lifetime: URLs are recorded instead of opened
    // and reported as opened, and the tests expect AbrirWeb to reach it.
    SeamGuard<Shell::Opener> m_opener{Shell::setOpener, [this](const QUrl& url) {
                                          opened.push_back(url);
                                          return true;
                                      }};
};

} // namespace

TEST_F(AcercaDeTest, TheWholeWindowFrameIncludedStandsInTheMiddleOfTheScreen)
{
    frmAbout& a = frmAbout::instance();
    const QRect pantalla = a.screen()->availableGeometry();
    // The frame geometry differs from the client geometry only once the window manager has framed
    // the window; centring is then checked with one pixel of slack for rounding.
    ASSERT_TRUE(ui::waitUntil([&] { return a.frameGeometry() != a.geometry(); }));   // the frame is known
    const QPoint centro = a.frameGeometry().center();
    EXPECT_LE(std::abs(centro.x() - pantalla.center().x()), 1) << a.frameGeometry().x();
    EXPECT_LE(std::abs(centro.y() - pantalla.center().y()), 1) << a.frameGeometry().y();
}

// Moving from web to mail must turn web blue again, which shows that colores sets both links at
// once.
TEST_F(AcercaDeTest, LinksTurnRedUnderTheMouseAndBlueAgainElsewhere)
{
    frmAbout& a = frmAbout::instance();
    EXPECT_EQ(a.Caption(), "Acerca de Orvantis Software");
    EXPECT_EQ(a.Image1->Picture().size(), QSize(333, 128));
    EXPECT_EQ(colorDe(a.lblWeb), kAzul);
    EXPECT_EQ(colorDe(a.lblMail), kAzul);

    ui::hover(a.lblWeb, 5, 5);
    ui::pump();
    EXPECT_EQ(colorDe(a.lblWeb), kRojo);
    EXPECT_EQ(colorDe(a.lblMail), kAzul);

    ui::hover(a.lblMail, 5, 5);
    ui::pump();
    EXPECT_EQ(colorDe(a.lblWeb), kAzul);
    EXPECT_EQ(colorDe(a.lblMail), kRojo);

    // From a link onto the logo or the notice: both blue.
    ui::hover(a.Image1, 20, 20);
    ui::pump();
    EXPECT_EQ(colorDe(a.lblMail), kAzul);
    // Two hovers before one pump: web turns red and then back to blue, so only the last colour is
    // checked.
    ui::hover(a.lblWeb, 5, 5);
    ui::hover(a.lblAdvertencia, 5, 5);
    ui::pump();
    EXPECT_EQ(colorDe(a.lblWeb), kAzul);
}

TEST_F(AcercaDeTest, AClickOpensTheAddressOnceAndNeedsItsOwnPress)
{
    frmAbout& a = frmAbout::instance();
    // mouseClick sends a press and a release, which give MouseDown and then Click, so one URL is
    // opened and the flag ends cleared.
    QTest::mouseClick(a.lblWeb, Qt::LeftButton, {}, QPoint(5, 5));
    ui::pump();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), "http");
    EXPECT_EQ(colorDe(a.lblWeb), kAzul);
    EXPECT_FALSE(a.Presionado());

    QTest::mouseClick(a.lblMail, Qt::LeftButton, {}, QPoint(5, 5));
    ui::pump();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].scheme(), "mailto");
    EXPECT_EQ(opened[1].path(), a.lblMail->Caption());

    // A click without a left press of its own (right button, or a Click
    // raised alone) opens nothing.
    QTest::mouseClick(a.lblWeb, Qt::RightButton, {}, QPoint(5, 5));
    // A Click raised alone, with no left press before it, must not open anything.
    a.lblWeb_Click();
    ui::pump();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(AcercaDeTest, EscapeClosesTheBox)
{
    frmAbout& a = frmAbout::instance();
    // The box is activated first so the Esc key reaches it.
    a.activateWindow();
    QTest::keyClick(&a, Qt::Key_Escape);
    ui::pump();
    EXPECT_FALSE(frmAbout::isLoaded());
}

namespace {

class PantallaCompletaTest : public PruebaPrincipal {
};

bool sinMarco(QWidget* w) { return w->windowFlags().testFlag(Qt::FramelessWindowHint); }

} // namespace

TEST_F(PantallaCompletaTest, ANormalWindowComesBackToItsPlaceAndSize)
{
    frmPrincipal& p = frmPrincipal::instance();
    p.setWindowState(vbNormal);
    // The window is placed in a normal state at a known place and size, and those values are read
    // back as the ones full screen must save.
    p.Move(600, 450, 12000, 9000);
    ui::pump();
    const int x = p.Left(), y = p.Top(), w = p.Width(), h = p.Height();

    p.mnuPantComp_Click();
    ui::pump();
    EXPECT_TRUE(p.mnuPantComp.Checked());
    EXPECT_TRUE(sinMarco(&p));
    EXPECT_EQ(p.WindowState(), vbMaximized);
    // A normal window saves "0" as its state, and a maximised one saves "2" in the next test.
    EXPECT_EQ(GetSetting("PantCompWS"), "0");
    EXPECT_EQ(GetSetting("PantCompX"), QString::number(x));
    EXPECT_EQ(GetSetting("PantCompY"), QString::number(y));
    EXPECT_EQ(GetSetting("PantCompW"), QString::number(w));
    EXPECT_EQ(GetSetting("PantCompH"), QString::number(h));
    // The bars stay.
    EXPECT_TRUE(p.CoolBar1->isVisible());
    EXPECT_TRUE(p.SB1->isVisible());

    p.mnuPantComp_Click();
    ui::pump();
    EXPECT_FALSE(p.mnuPantComp.Checked());
    EXPECT_FALSE(sinMarco(&p));
    EXPECT_EQ(p.WindowState(), vbNormal);
    EXPECT_EQ(p.Width(), w);
    EXPECT_EQ(p.Height(), h);
}

// Leaving full screen from a maximised window keeps it maximised and brings back the title bar
// flag.
TEST_F(PantallaCompletaTest, AMaximisedWindowStaysMaximisedWithItsCaptionBack)
{
    frmPrincipal& p = frmPrincipal::instance();
    p.setWindowState(vbMaximized);
    ui::pump();
    p.mnuPantComp_Click();
    ui::pump();
    EXPECT_EQ(GetSetting("PantCompWS"), "2");
    p.mnuPantComp_Click();
    ui::pump();
    EXPECT_EQ(p.WindowState(), vbMaximized);
    EXPECT_FALSE(sinMarco(&p));
    EXPECT_TRUE(p.windowFlags().testFlag(Qt::WindowTitleHint));
}
