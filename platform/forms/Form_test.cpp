// The window base: default instances, the unload path with its close
// reasons, the event boundary, key preview, send-Tab and MDI children.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MdiHost.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"

namespace {

// What every test window records.
struct Log {
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
};

class frmPrueba : public Form, public DefaultInstance<frmPrueba> {
public:
    TextBox* txtUno = new TextBox(this);
    Frame* frOculto = new Frame(this);
    TextBox* txtOculto = new TextBox(frOculto);
    TextBox* txtApagado = new TextBox(this);
    TextBox* txtDos = new TextBox(this);
    ::Timer* Timer1 = new ::Timer(this, 1, false);
    int cancelQuery = 0;
    int cancelUnload = 0;
    int loads = 0;

    frmPrueba()
    {
        setClientSize(6000, 4500);
        txtUno->Move(0, 0, 1500, 300);
        frOculto->Move(0, 400, 3000, 900);
        txtApagado->Move(0, 1400, 1500, 300);
        txtDos->Move(0, 1800, 1500, 300);
        txtApagado->setEnabled(false);
        frOculto->setVisible(false);
    }
    void Form_Load() override
    {
        ++loads;
        Log::lines() << "Load";
    }
    void Form_QueryUnload(int& cancel, int mode) override
    {
        Log::lines() << QString("QueryUnload %1").arg(mode);
        cancel = cancelQuery;
    }
    void Form_Unload(int& cancel) override
    {
        Log::lines() << "Unload";
        cancel = cancelUnload;
    }
    void Form_KeyDown(int& keyCode, int /*shift*/) override
    {
        Log::lines() << QString("KeyDown %1").arg(keyCode);
        if (keyCode == vbKeyEscape) keyCode = 0;
    }
    void Form_KeyPress(int& keyAscii) override
    {
        if (keyAscii == 13) {
            SendTab();
            keyAscii = 0;
        } else if (keyAscii == '.') {
            keyAscii = ',';
        }
    }
};

class frmHijo : public Form, public DefaultInstance<frmHijo> {
public:
    int cancelQuery = 0;
    frmHijo()
    {
        setMdiChild(true);
        setClientSize(4500, 3000);
    }
    void Form_QueryUnload(int& cancel, int mode) override
    {
        Log::lines() << QString("Hijo QueryUnload %1").arg(mode);
        cancel = cancelQuery;
    }
    void Form_Unload(int&) override { Log::lines() << "Hijo Unload"; }
};

// A child larger than the main window's area at its smallest: 1200 x 900
// pixels, a box at each corner.
class frmGrande : public Form, public DefaultInstance<frmGrande> {
public:
    TextBox* txtCerca = new TextBox(this);
    TextBox* txtLejos = new TextBox(this);
    TextBox* txtBorde = new TextBox(this);
    frmGrande()
    {
        setMdiChild(true);
        setClientSize(18000, 13500);
        setMinimumClientSize(18000, 13500);
        txtCerca->Move(150, 150, 1500, 300);
        txtLejos->Move(16200, 13050, 1500, 300);
        txtBorde->Move(16200, 150, 1500, 300);
    }
};

class frmDialogo : public Form, public DefaultInstance<frmDialogo> {
public:
    frmDialogo() { setClientSize(3000, 2000); }
    void Form_Unload(int&) override { Log::lines() << "Dialogo Unload"; }
};

class frmMarco : public Form, public DefaultInstance<frmMarco>, public MainLink {
public:
    ::MdiHost* host = new ::MdiHost(this);
    frmMarco()
    {
        setMdiContainer(true);
        resize(800, 600);
        host->resize(800, 600);
        setMainLink(this);
    }
    ~frmMarco() override
    {
        if (mainLink() == this) setMainLink(nullptr);
    }
    void Form_QueryUnload(int&, int mode) override { Log::lines() << QString("Marco QueryUnload %1").arg(mode); }
    void Form_Unload(int&) override { Log::lines() << "Marco Unload"; }
    void ActDesMenu(int, const QString&, bool) override {}
    void SetCommandEnabled(const QString&, bool) override {}
    void SetPanelText(const QString&, const QString&) override {}
    void SetToolbarPressed(const QString&, bool) override {}
    QWidget* MdiHost() override { return host->area(); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { Log::lines().clear(); }
    void TearDown() override
    {
        frmDialogo::unloadInstance();
        frmHijo::unloadInstance();
        frmGrande::unloadInstance();
        frmMarco::unloadInstance();
        frmPrueba::instance().cancelQuery = 0;
        frmPrueba::instance().cancelUnload = 0;
        frmPrueba::unloadInstance();
        ui::pump();
    }
};

}  // namespace

TEST_F(FormTest, DefaultInstanceLoadsOnFirstUseAndAfreshAfterUnload)
{
    EXPECT_FALSE(frmPrueba::isLoaded());
    frmPrueba* first = &frmPrueba::instance();
    EXPECT_TRUE(frmPrueba::isLoaded());
    EXPECT_EQ(&frmPrueba::instance(), first);
    EXPECT_EQ(first->loads, 1);
    EXPECT_TRUE(Forms::All().contains(first));

    QPointer<frmPrueba> old(first);
    EXPECT_TRUE(frmPrueba::unloadInstance());
    EXPECT_FALSE(frmPrueba::isLoaded());
    EXPECT_FALSE(Forms::All().contains(first));
    ui::pump();
    EXPECT_TRUE(old.isNull());  // destroyed with its controls

    frmPrueba& second = frmPrueba::instance();
    EXPECT_EQ(second.loads, 1);
    EXPECT_EQ(Log::lines(), QStringList({"Load", "QueryUnload 1", "Unload", "Load"}));
}

TEST_F(FormTest, QueryUnloadOrUnloadCanCancel)
{
    frmPrueba& f = frmPrueba::instance();
    f.Show();
    f.cancelQuery = 1;
    EXPECT_FALSE(frmPrueba::unloadInstance());
    EXPECT_TRUE(frmPrueba::isLoaded());
    EXPECT_TRUE(f.Visible());
    f.cancelQuery = 0;
    f.cancelUnload = 1;
    EXPECT_FALSE(frmPrueba::unloadInstance());
    EXPECT_TRUE(frmPrueba::isLoaded());
    EXPECT_EQ(Log::lines().mid(1), QStringList({"QueryUnload 1", "QueryUnload 1", "Unload"}));
}

TEST_F(FormTest, OwnCloseBoxGivesItsReasonAndUnloads)
{
    frmPrueba& f = frmPrueba::instance();
    f.Show();
    f.close();
    EXPECT_FALSE(frmPrueba::isLoaded());
    EXPECT_EQ(Log::lines().mid(1), QStringList({"QueryUnload 0", "Unload"}));
}

TEST_F(FormTest, UnloadStopsTheWindowsTimers)
{
    frmPrueba& f = frmPrueba::instance();
    int ticks = 0;
    QObject::connect(f.Timer1, &::Timer::Tick, [&] { ++ticks; });
    f.Timer1->setEnabled(true);
    frmPrueba::unloadInstance();
    EXPECT_FALSE(f.Timer1->Enabled());  // stopped before the window is gone
    // Wait until a timer started after it, with a longer interval, has ticked.
    bool despues = false;
    QTimer::singleShot(20, [&] { despues = true; });
    ASSERT_TRUE(ui::waitUntil([&] { return despues; }));
    EXPECT_EQ(ticks, 0);
}

TEST_F(FormTest, ErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    ScriptedMsgBox boxes;
    boxes.expect("No se encontró la tabla Ventas.", vbCritical);
    EXPECT_FALSE(runHandler([] { throw RuntimeError(3078, "No se encontró la tabla Ventas."); }));
    boxes.verify();  // the message was shown
    // the program goes on: the next handler runs as usual
    bool after = false;
    EXPECT_TRUE(runHandler([&] { after = true; }));
    EXPECT_TRUE(after);

    // From a handler run inside another, the error reaches the outer one,
    // which stops it: the rest of the outer handler does not run.
    boxes.expect("interno", vbCritical);
    bool rest = false;
    runHandler([&] {
        runHandler([] { throw std::runtime_error("interno"); });
        rest = true;
    });
    EXPECT_FALSE(rest);
}

TEST_F(FormTest, KeyPreviewSeesKeysBeforeTheControl)
{
    frmPrueba& f = frmPrueba::instance();
    f.setKeyPreview(true);
    f.Show();
    ui::focus(f.txtUno);
    int escInBox = 0;
    QObject::connect(f.txtUno, &TextBox::KeyDown, [&](int& k, int) {
        if (k == vbKeyEscape) ++escInBox;
    });
    ui::key(f.txtUno, Qt::Key_Escape);
    EXPECT_TRUE(Log::lines().contains(QString("KeyDown %1").arg(vbKeyEscape)));
    EXPECT_EQ(escInBox, 0);  // the window kept it

    ui::type(f.txtUno, "1.5");
    EXPECT_EQ(f.txtUno->Text(), "1,5");  // the window changed the character
}

// A dialog or message box is a window of its own even when the form is its
// parent: the form never previews the keys typed there (its Esc would
// unload it under the dialog).
TEST_F(FormTest, KeysTypedInADialogNeverReachTheFormBehindIt)
{
    frmPrueba& f = frmPrueba::instance();
    f.setKeyPreview(true);
    f.Show();
    QDialog dlg(&f);
    auto* edit = new QLineEdit(&dlg);
    dlg.show();
    ui::focus(edit);
    ui::type(edit, "1.5");
    EXPECT_EQ(edit->text(), "1.5");  // the form's KeyPress would make it "1,5"
    ui::key(edit, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());   // the dialog's own Esc
    EXPECT_EQ(Log::lines(), QStringList({"Load"}));
    EXPECT_TRUE(frmPrueba::isLoaded());
}

// An unload asked while the window's code waits in a nested loop (a message
// box, a file dialog, a modal window it shows) is carried out after that
// code has gone on, never under it.
TEST_F(FormTest, AnUnloadAskedDuringANestedLoopOfTheWindowComesAfterIt)
{
    struct Case {
        const char* loop;
        std::function<void(Form& owner, const std::function<void()>& during)> run;
    };
    const Case cases[] = {
        {"MsgBox", [](Form&, const std::function<void()>& during) {
             ScriptedMsgBox boxes;
             boxes.expectThen("Aviso", vbInformation, vbOK, during);
             MsgBox("Aviso", vbInformation);
         }},
        {"archivo", [](Form& owner, const std::function<void()>& during) {
             SeamGuard respuesta(
                 CommonDialog::setResponder,
                 [&](const CommonDialog&, bool) {
                     during();
                     return QString();
                 },
                 CommonDialog::responder());
             CommonDialog cd;
             cd.ShowOpen(&owner);
         }},
        {"modal", [](Form& owner, const std::function<void()>& during) {
             SeamGuard modal(Form::setModalRunner, [&](Form&) { during(); }, modalRunnerInUse());
             frmDialogo::instance().ShowModal(&owner);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        Log::lines().clear();
        frmPrueba& f = frmPrueba::instance();
        f.Show();
        ASSERT_TRUE(ui::waitUntil([&] { return QApplication::activeWindow() == &f; }));
        QPointer<frmPrueba> alive(&f);
        c.run(f, [&] {
            EXPECT_FALSE(frmPrueba::unloadInstance());
            EXPECT_TRUE(frmPrueba::isLoaded());
        });
        // The code after the loop still has its window.
        ASSERT_TRUE(alive);
        EXPECT_TRUE(frmPrueba::isLoaded());
        EXPECT_FALSE(Log::lines().contains("Unload"));
        ASSERT_TRUE(ui::waitUntil([&] { return alive.isNull(); }));
        EXPECT_EQ(Log::lines().filter("Unload"), QStringList({"QueryUnload 1", "Unload"}));
    }
}

// A modal window is a fixed dialog. The window system minimising it does not
// end the wait; while a window it blocks shows, it comes back in front at
// once; minimised with that window, it comes back with it. Code hiding it
// ends the wait.
TEST_F(FormTest, AModalWindowIsAFixedDialogThatAMinimiseDoesNotEnd)
{
    frmPrueba& owner = frmPrueba::instance();
    owner.Show();
    frmDialogo& d = frmDialogo::instance();
    d.setWindowFlags(Qt::Window);  // a plain window has minimise and maximise buttons
    SeamGuard espera(Form::setModalRunner, nullptr, modalRunnerInUse());  // the real wait
    bool volvio = false, hecho = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(d.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Its size is fixed for the user (no resize, no maximise), not for its code.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        d.setWidth(d.Width() + 600);
        EXPECT_EQ(d.maximumWidth(), d.width());
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        // Minimised alone, as the window system does it (a spontaneous hide).
        d.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(ui::waitUntil([&] { return !d.isMinimized() && d.isVisible(); }));
        // Minimised with the window it blocks: back when that window is.
        owner.setWindowState(Qt::WindowMinimized);
        d.setWindowState(Qt::WindowMinimized);
        ui::pump();
        EXPECT_TRUE(d.isMinimized());
        owner.setWindowState(Qt::WindowNoState);
        EXPECT_TRUE(ui::waitUntil([&] { return !d.isMinimized() && d.isVisible(); }));
        EXPECT_FALSE(volvio);  // all along in the wait
        hecho = true;
        d.Hide();
    });
    d.ShowModal(&owner);
    volvio = true;
    espera.restore();
    ASSERT_TRUE(hecho);
    EXPECT_TRUE(frmDialogo::isLoaded());
    EXPECT_FALSE(d.Visible());
    EXPECT_EQ(d.windowModality(), Qt::NonModal);
    EXPECT_NE(d.minimumSize(), d.maximumSize());
}

TEST_F(FormTest, SendTabSkipsHiddenAndDisabledControls)
{
    frmPrueba& f = frmPrueba::instance();
    f.setKeyPreview(true);
    f.Show();
    ui::focus(f.txtUno);
    ui::key(f.txtUno, Qt::Key_Return);  // Enter sends one Tab
    EXPECT_EQ(QApplication::focusWidget(), f.txtDos);
    EXPECT_EQ(f.txtUno->Text(), "");
    f.SendTab(true);
    EXPECT_EQ(QApplication::focusWidget(), f.txtUno);
}

TEST_F(FormTest, MdiChildGoesIntoTheMainWindowsArea)
{
    frmMarco& marco = frmMarco::instance();
    marco.Show();
    frmHijo& hijo = frmHijo::instance();
    hijo.Show();
    ASSERT_NE(hijo.subWindow(), nullptr);
    EXPECT_EQ(hijo.subWindow()->mdiArea(), marco.host->area());
    EXPECT_EQ(hijo.ScaleWidth(), 4500);
    EXPECT_GT(hijo.Width(), hijo.ScaleWidth());  // outer size, frame included
    hijo.setWidth(6000);
    EXPECT_EQ(hijo.Width(), 6000);

    // The sub-window's close box is the child's own close box.
    hijo.subWindow()->close();
    EXPECT_FALSE(frmHijo::isLoaded());
    EXPECT_EQ(Log::lines(), QStringList({"Hijo QueryUnload 0", "Hijo Unload"}));
}

TEST_F(FormTest, AChildLargerThanTheAreaIsFittedToIt)
{
    frmMarco& marco = frmMarco::instance();
    marco.Show();
    QMdiArea* area = marco.host->area();
    frmHijo& hijo = frmHijo::instance();
    hijo.setClientSize(PxToTwips(area->viewport()->width()), 3000);  // client alone as wide as the area
    hijo.Show();
    const QRect frame = hijo.subWindow()->geometry();
    EXPECT_TRUE(area->viewport()->rect().contains(frame)) << frame.x() << "," << frame.width() << " in "
                                                          << area->viewport()->width();
    EXPECT_EQ(frame.width(), area->viewport()->width());
    EXPECT_EQ(hijo.Width(), PxToTwips(frame.width()));
    EXPECT_LT(hijo.ScaleWidth(), PxToTwips(area->viewport()->width()));  // the layout gets the room left
}

// Whether the whole of the control shows in the area.
bool aLaVista(QMdiArea* area, QWidget* control)
{
    return area->viewport()->rect().contains(QRect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size()));
}

// A control out of sight that gets the focus from the program or by a key is
// scrolled into sight; one clicked where it shows in part stays where it is,
// and gets its click.
TEST_F(FormTest, TheAreaFollowsTheFocusToAControlOutOfSight)
{
    frmMarco& marco = frmMarco::instance();
    marco.Show();
    QMdiArea* area = marco.host->area();
    frmGrande& g = frmGrande::instance();
    g.Show();
    ui::pump();
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    ASSERT_TRUE(h->isVisible() && v->isVisible());
    ASSERT_TRUE(aLaVista(area, g.txtCerca));
    ASSERT_FALSE(aLaVista(area, g.txtLejos));

    g.txtLejos->SetFocus();
    ui::pump();
    EXPECT_TRUE(aLaVista(area, g.txtLejos));

    g.SendTab(true);   // back to the first box, by the key
    ui::pump();
    ASSERT_EQ(QApplication::focusWidget(), g.txtCerca);
    EXPECT_TRUE(aLaVista(area, g.txtCerca));

    // A box that shows in part at the area's right edge, clicked.
    const QPoint dentro = g.txtBorde->mapFrom(area->viewport(), QPoint(area->viewport()->width() - 30, 0));
    g.txtBorde->move(g.txtBorde->pos() + QPoint(dentro.x(), 0));
    ASSERT_FALSE(aLaVista(area, g.txtBorde));
    const int antes = h->value();
    ui::clickAt(g.txtBorde, 10, 10);
    ui::pump();
    EXPECT_EQ(QApplication::focusWidget(), g.txtBorde);
    EXPECT_EQ(h->value(), antes);
}

TEST_F(FormTest, MdiChildPlacementAndStateSetBeforeShowAreKept)
{
    frmMarco::instance().Show();
    frmHijo& hijo = frmHijo::instance();
    hijo.Move(300, 150, 6000, 4500);
    hijo.setWindowState(vbMaximized);
    EXPECT_EQ(hijo.Left(), 300);
    EXPECT_EQ(hijo.WindowState(), vbMaximized);
    hijo.Show();
    EXPECT_EQ(hijo.WindowState(), vbMaximized);
    hijo.setWindowState(vbNormal);
    EXPECT_EQ(hijo.Left(), 300);
    EXPECT_EQ(hijo.Top(), 150);
    EXPECT_EQ(hijo.Width(), 6000);
    EXPECT_EQ(hijo.Height(), 4500);
}

TEST_F(FormTest, ClosingTheMainWindowAsksEachChildFirst)
{
    frmMarco& marco = frmMarco::instance();
    marco.Show();
    frmHijo::instance().Show();
    frmHijo::instance().cancelQuery = 1;

    EXPECT_FALSE(frmMarco::unloadInstance(vbFormControlMenu));
    EXPECT_TRUE(frmMarco::isLoaded());
    EXPECT_TRUE(frmHijo::isLoaded());

    frmHijo::instance().cancelQuery = 0;
    EXPECT_TRUE(frmMarco::unloadInstance(vbFormControlMenu));
    EXPECT_FALSE(frmHijo::isLoaded());
    EXPECT_FALSE(frmMarco::isLoaded());
    EXPECT_EQ(Log::lines(), QStringList({"Marco QueryUnload 0", "Hijo QueryUnload 4", "Marco QueryUnload 0",
                                         "Hijo QueryUnload 4", "Hijo Unload", "Marco Unload"}));
}

TEST_F(FormTest, ModalWindowReturnsWhenHiddenOrUnloaded)
{
    int runs = 0;
    SeamGuard modal(
        Form::setModalRunner,
        [&](Form& f) {
            ++runs;
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
            frmPrueba::unloadInstance();
        },
        modalRunnerInUse());
    frmPrueba::instance().ShowModal();
    modal.restore();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(frmPrueba::isLoaded());
}

// The test programs' main: a modal window or a box that no test expected
// fails the test and is closed at once instead of waiting.
TEST_F(FormTest, AModalWindowNoTestExpectedFailsTheTestAndDoesNotWait)
{
    frmPrueba& f = frmPrueba::instance();
    EXPECT_NONFATAL_FAILURE(f.ShowModal(), "Ventana modal que ning");
    EXPECT_TRUE(frmPrueba::isLoaded());  // hidden, still loaded
    EXPECT_FALSE(f.Visible());
}

TEST(CommonDialogTest, AFileDialogNoTestExpectedFailsTheTestAndIsCancelled)
{
    CommonDialog cd;
    cd.DialogTitle = "Abrir factura...";
    cd.FileName = "previa.ovf";
    EXPECT_NONFATAL_FAILURE(cd.ShowOpen(), "Abrir factura...");
    EXPECT_TRUE(cd.FileName.isEmpty());
}

TEST(MsgBoxTest, ABoxNoTestExpectedFailsTheTestAndGivesItsCloseAnswer)
{
    int respuesta = 0;
    EXPECT_NONFATAL_FAILURE(respuesta = MsgBox("Salir?", vbQuestion | vbYesNo), "Salir?");
    EXPECT_EQ(respuesta, vbNo);
    EXPECT_NONFATAL_FAILURE(respuesta = MsgBox("Aviso", vbInformation), "Aviso");
    EXPECT_EQ(respuesta, vbOK);
}

// A real box: a line wraps only when it is wider than three quarters of the
// screen (the toolkit's own limit, half the screen, wraps ordinary questions).
TEST(MsgBoxTest, ALineWrapsOnlyWhenWiderThanThreeQuartersOfTheScreen)
{
    const struct { const char* texto; bool unaLinea; } casos[] = {
        {"Desea imprimir el recibo?", true},
        {"Está seguro de querer modificar los datos del Tipo de IVA seleccionado?", true},
        {"Está seguro de querer modificar los datos del Tipo de IVA seleccionado? Está seguro de querer modificar "
         "los datos del Tipo de IVA seleccionado? Está seguro de querer modificar los datos del Tipo de IVA?", false},
    };
    SeamGuard sinRespuesta(setMsgBoxResponder, nullptr, msgBoxResponder());  // the real box
    for (const auto& c : casos) {
        int lineas = 0, ancho = 0;
        // The box is looked at, then answered, once it is up.
        QTimer mirar;
        QObject::connect(&mirar, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja)
                return;
            mirar.stop();
            const auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            lineas = etiqueta->height() / etiqueta->fontMetrics().lineSpacing();
            ancho = caja->frameGeometry().width();
            caja->defaultButton()->click();
        });
        mirar.start(0);
        MsgBox(QString::fromUtf8(c.texto), vbQuestion | vbYesNo);
        EXPECT_EQ(lineas == 1, c.unaLinea) << c.texto << ": " << lineas << " líneas";
        EXPECT_LE(ancho, QApplication::primaryScreen()->availableGeometry().width()) << c.texto;
    }
}

