// The message box as the program shows it, measured on screens of 1024, 1280
// and 1920 pixels: every line of every text whole inside the box, the box
// inside the screen. The screen of a test program is fixed when it starts,
// so each width runs this program again on an offscreen screen of that size.
#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/forms/MsgBox.h"
#include "platform/testing/UiDriver.h"

namespace {

QString sinEspacios(QString t)
{
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\n'));
    return t;
}

const QString kRuta = QStringLiteral(
    "/home/tienda/Documentos/Respaldos de la tienda del centro/2024-03-15 cierre del mes de marzo/"
    "copia enviada por el contador/Datos/ventas.mdb");

struct Caso {
    QString texto;
    int flags;
};

const QList<Caso> casos()
{
    const QString sinEspacio = QStringLiteral("/srv/") + QString(40, u'x') + QStringLiteral("/")
                               + QString(160, u'y') + QStringLiteral(".mdb");
    return {
        {QStringLiteral("Desea imprimir el ticket?"), vbQuestion | vbYesNo},
        {QStringLiteral("Tenga en cuenta que después de realizar el respaldo de datos, se eliminarán todos los registros de las "
                        "bases de datos marcadas para vaciar."),
         vbInformation},
        {QStringLiteral("No se pudo recuperar la base de datos de Ventas (ventas.mdb).\nEl archivo %1 no es una base de "
                        "datos de ventas: le falta la tabla Ventas.\nNo se reemplazó ninguna base de datos.")
             .arg(kRuta),
         vbCritical},
        {QStringLiteral("No se puede abrir la carpeta %1.").arg(sinEspacio), vbCritical},
        {QStringLiteral("No se encuentra la carpeta de respaldo /srv/respaldos_de_la_tienda_del_centro/2024-03-15_cierre_del_mes_de_marzo/copia_enviada_por_el_contador/Datos.\nElija otra carpeta con el botón \"Examinar\"."), vbCritical},
        {QStringLiteral("El respaldo se guardó en %1, pero el disco no confirmó que quedara guardado.\nRevise el disco.")
             .arg(kRuta),
         vbExclamation | vbOKCancel},
    };
}

}  // namespace

// Run by the test below, once per screen width (CORVO_ANCHO_PANTALLA).
TEST(MsgBoxGeometria, DISABLED_EnEstaPantalla)
{
    const int ancho = qEnvironmentVariableIntValue("CORVO_ANCHO_PANTALLA");
    ASSERT_GT(ancho, 0);
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(pantalla.width(), ancho);
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.texto.left(40).toStdString());
        std::unique_ptr<QMessageBox> box = CajaDeMensaje(c.texto, c.flags);
        box->show();
        ASSERT_TRUE(ui::waitUntil([&] { return box->isVisible(); }));
        ui::pump();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The box on the screen and within three quarters of it.
        EXPECT_LE(box->frameGeometry().width(), pantalla.width());
        EXPECT_LE(box->width(), std::max(pantalla.width() * 3 / 4, 600));
        // The label inside the box, and the text as the label lays it out
        // inside the label: nothing past an edge.
        EXPECT_TRUE(box->rect().contains(label->geometry()))
            << "label " << label->geometry().x() << "+" << label->geometry().width() << " in a box of " << box->width();
        const QRect dentro = label->contentsRect();
        const QRect texto = label->fontMetrics().boundingRect(dentro, Qt::TextWordWrap | int(label->alignment()), label->text());
        EXPECT_LE(texto.width(), dentro.width());
        EXPECT_LE(texto.height(), dentro.height());
        // Each line as it was broken: the label wraps none of them again.
        const QRect sinPartir = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label->text());
        EXPECT_EQ(texto.height(), sinPartir.height()) << label->text().toStdString();
        // Every character of the text is there; only line breaks were added.
        EXPECT_EQ(sinEspacios(label->text()), sinEspacios(c.texto));
        // A text that fits on a line keeps its lines.
        if (QFontMetrics(label->font()).horizontalAdvance(c.texto) + 200 < pantalla.width() / 2) {
            EXPECT_EQ(label->text(), c.texto);
        }
        // The buttons whole too.
        for (QPushButton* b : box->findChildren<QPushButton*>())
            EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box.get(), QPoint(0, 0)), b->size())));
    }
}

TEST(MsgBoxGeometria, CadaTextoEnteroEnPantallasDe1024_1280Y1920)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QSize pantalla : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        SCOPED_TRACE(pantalla.width());
        const QString config = dir.filePath(QStringLiteral("pantalla%1.json").arg(pantalla.width()));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(pantalla.width())
                    .arg(pantalla.height())
                    .toUtf8());
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("CORVO_ANCHO_PANTALLA"), QString::number(pantalla.width()));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MsgBoxGeometria.DISABLED_EnEstaPantalla"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(p.waitForFinished(240000));
        const QString salida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
    }
}

// Lines are broken at spaces; a word longer than a line where it must, after
// a path separator when one is near; nothing is lost.
TEST(MsgBoxGeometria, PartirLineasRompeEnEspaciosYLasPalabrasLargasDondeDebe)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    const QFontMetricsF fm(font);
    const int ancho = 300;
    const QString textos[] = {
        QStringLiteral("corto"),
        QStringLiteral("Tenga en cuenta que después de realizar el respaldo de datos, se eliminarán todos los registros."),
        kRuta,
        QString(500, u'x'),
        QStringLiteral("uno\n\ndos ") + kRuta + QStringLiteral("\ntres"),
    };
    for (const QString& t : textos) {
        const QString partido = PartirLineas(t, font, ancho);
        for (const QString& linea : partido.split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(linea), ancho) << linea.toStdString();
        EXPECT_EQ(sinEspacios(partido), sinEspacios(t));
        EXPECT_GE(partido.count(u'\n'), t.count(u'\n'));
    }
    EXPECT_EQ(PartirLineas(QStringLiteral("corto"), font, ancho), QStringLiteral("corto"));
    // A path without spaces breaks after its separators.
    const QString ruta = QStringLiteral("/srv/datos/respaldos_de_la_tienda/2024-03-15/copia_enviada_por_el_contador/Datos/ventas.mdb");
    const QStringList lineas = PartirLineas(ruta, font, ancho).split(u'\n');
    ASSERT_GE(lineas.size(), 2);
    for (const QString& linea : lineas.mid(0, lineas.size() - 1))
        EXPECT_TRUE(QStringLiteral("/-_.").contains(linea.back())) << linea.toStdString();
}
