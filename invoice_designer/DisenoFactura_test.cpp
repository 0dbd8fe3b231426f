// The layout file: its bytes, what it reads back, and how a reading fails.
#include "invoice_designer/DisenoFactura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/system/RuntimeError.h"
#include "platform/system/Windows1252.h"

namespace {

const QDateTime kMomento(QDate(2026, 12, 14), QTime(9, 5, 7));

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// A layout that differs from the initial one in every kind of value.
DisenoFactura muestra()
{
    DisenoFactura d = DisenoFactura::Inicial();
    d.campos[6] = {false, 7, 8};
    d.campos[19] = {true, 9065, 6020};
    d.logo = {false, 0, 4910};
    EtiquetaPers& e = d.pers[3];
    e = {true, 45, 123, 150, QStringLiteral("Año fiscal – “Señor”"), 1, true, false, true, false};
    d.pers[29].alineacion = 2;
    d.pers[29].cursiva = d.pers[29].subrayado = true;
    return d;
}

void esperarIgual(const DisenoFactura& a, const DisenoFactura& b)
{
    for (int i = 0; i < kCamposFactura; ++i) {
        EXPECT_EQ(a.campos[i].visible, b.campos[i].visible) << i;
        EXPECT_EQ(a.campos[i].left, b.campos[i].left) << i;
        EXPECT_EQ(a.campos[i].top, b.campos[i].top) << i;
    }
    EXPECT_EQ(a.logo.visible, b.logo.visible);
    EXPECT_EQ(a.logo.left, b.logo.left);
    EXPECT_EQ(a.logo.top, b.logo.top);
    for (int k = 0; k < kEtiquetasPers; ++k) {
        const EtiquetaPers &x = a.pers[k], &y = b.pers[k];
        EXPECT_TRUE(x.visible == y.visible && x.left == y.left && x.top == y.top && x.width == y.width
                    && x.texto == y.texto && x.alineacion == y.alineacion && x.negrita == y.negrita
                    && x.cursiva == y.cursiva && x.tachado == y.tachado && x.subrayado == y.subrayado)
            << "lblPers(" << k << ")";
    }
    EXPECT_EQ(a.rutaLogo, b.rutaLogo);
}

// A blank layout to read into, so that every applied value shows.
DisenoFactura enBlanco()
{
    DisenoFactura d;
    for (auto& c : d.campos) c = {false, -1, -1};
    d.logo = {false, -1, -1};
    for (auto& e : d.pers) e = {false, -1, -1, -1, QStringLiteral("?"), 0, false, false, false, false};
    d.rutaLogo = QStringLiteral("antes");
    return d;
}

class ArchivoFacturaTest : public ::testing::Test {
protected:
    QString ruta(const QString& nombre) const { return m_dir.filePath(nombre); }
    QTemporaryDir m_dir;
};

TEST_F(ArchivoFacturaTest, OneLineOf368ItemsInTheWindowsCodePage)
{
    const QByteArray b = LineaArchivoFactura(muestra(), kMomento);
    EXPECT_TRUE(b.startsWith(" Orvantis Software,14/12/2026,09:05:07,Corvo 2.9,1,3840,360,1,3840,720,"));
    EXPECT_TRUE(b.endsWith(",\r\n"));
    EXPECT_EQ(b.count(','), kItemsArchivoFactura);
    EXPECT_EQ(b.count('\n'), 1);
    // lblPers(3): items 98 to 107; "ñ" is F1, "–" 96, the curly quotes 93 and 94.
    EXPECT_TRUE(b.contains(QByteArray("1,45,123,150,A\xF1o fiscal \x96 \x93Se\xF1or\x94,1,1,0,1,0,")));
}

TEST_F(ArchivoFacturaTest, TheInitialLayoutEndsWithTheLogoAndThirtyFreeCentredLabels)
{
    // The logo at 240, 240; custom label k hidden at 240 + 240 (k div 10),
    // 2400 + 240 (k mod 10), 1125 wide, "Pers", centred, no styles; no logo path.
    QByteArray esperado = "1,240,240,";
    for (int k = 0; k < kEtiquetasPers; ++k)
        esperado += "0," + QByteArray::number(240 + 240 * (k / 10)) + ',' + QByteArray::number(2400 + 240 * (k % 10))
                    + ",1125,Pers,2,0,0,0,0,";
    esperado += ",\r\n";
    const QByteArray b = LineaArchivoFactura(DisenoFactura::Inicial(), kMomento);
    EXPECT_EQ(b.right(esperado.size()), esperado);
}

TEST_F(ArchivoFacturaTest, WhatIsWrittenReadsBackExactly)
{
    DisenoFactura d = muestra();
    d.rutaLogo = m_dir.filePath("logo, de la empresa.png");  // a comma in the logo path too
    QImage(300, 100, QImage::Format_RGB32).save(d.rutaLogo);
    GuardarArchivoFactura(ruta("a.ovf"), d, kMomento);

    DisenoFactura leido = enBlanco();
    LeerArchivoFactura(ruta("a.ovf"), leido);
    esperarIgual(leido, d);
    EXPECT_EQ(leido.imagenLogo.size(), QSize(300, 100));

    // An empty logo path reads back as the built-in logo.
    GuardarArchivoFactura(ruta("b.ovf"), DisenoFactura::Inicial(), kMomento);
    LeerArchivoFactura(ruta("b.ovf"), leido);
    EXPECT_TRUE(leido.rutaLogo.isEmpty());
    EXPECT_EQ(leido.imagenLogo, LogoIncorporado());
}

TEST_F(ArchivoFacturaTest, HeaderTextLineEndAndASecondLineDoNotMatter)
{
    QByteArray b = LineaArchivoFactura(muestra(), kMomento);
    const int cuarta = b.indexOf("Corvo 2.9,") + 10;
    b = "Xotro," + QByteArray(",,,") + b.mid(cuarta);  // tags, date and time replaced or emptied
    b.chop(2);                                        // no CR LF
    escribir(ruta("c.ovf"), b + "\r\n1,2,3,\r\n");
    DisenoFactura leido = enBlanco();
    LeerArchivoFactura(ruta("c.ovf"), leido);
    esperarIgual(leido, muestra());
}

// What the file could not take back is never written: a comma or a line
// break in a label, a character the code page lacks in a label or the logo
// path (it would be written as "?").
TEST_F(ArchivoFacturaTest, WhatTheFileCannotHoldIsNeverWritten)
{
    escribir(ruta("viejo.ovf"), "lo que habia");
    for (const QString& texto : {QStringLiteral("uno, dos"), QStringLiteral("uno\r\ndos"), QStringLiteral("Precio € ñ 日本語"),
                                 QStringLiteral("logo:/imágenes/ロゴ.png")}) {
        DisenoFactura d = DisenoFactura::Inicial();
        if (texto.startsWith("logo:"))
            d.rutaLogo = texto.mid(5);
        else
            d.pers[0].texto = texto;
        EXPECT_THROW(GuardarArchivoFactura(ruta("viejo.ovf"), d, kMomento), RuntimeError) << texto.toStdString();
        EXPECT_EQ(leer(ruta("viejo.ovf")), QByteArray("lo que habia"));
    }
}

TEST_F(ArchivoFacturaTest, AFileThatCannotBeWrittenIsAPathError)
{
    QDir(m_dir.path()).mkdir("carpeta.ovf");
    const QPair<QString, int> casos[] = {{ruta("no/hay/f.ovf"), ErrNum::PathNotFound}, {ruta("carpeta.ovf"), ErrNum::FileAccess}};
    for (const auto& [r, numero] : casos) {
        try {
            GuardarArchivoFactura(r, DisenoFactura::Inicial(), kMomento);
            ADD_FAILURE() << "se esperaba un error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), numero);
        }
    }
    EXPECT_TRUE(QFileInfo(ruta("carpeta.ovf")).isDir());
}

// Positions, widths, flags and alignments are whole numbers, every item's
// top left corner is on the page and a custom label is as wide as the label
// dialog makes one: anything else stops the reading there, so that no such
// value reaches the layout (an item off the page could never be reached).
TEST_F(ArchivoFacturaTest, NumbersAreWholeNumbersAndEveryItemIsOnThePage)
{
    const QByteArray bueno = LineaArchivoFactura(muestra(), kMomento);
    const QList<QByteArray> items = bueno.left(bueno.size() - 3).split(',');
    constexpr int logoLeft = 65, logoTop = 66, campoLeft = 4 + 3 * 2 + 1, campoTop = campoLeft + 1,
                  persLeft = 67 + 10 * 3 + 1, persTop = persLeft + 1, persAncho = persLeft + 2,
                  persAlineacion = 67 + 10 * 3 + 5;
    struct Caso {
        int item;            // 0-based place in the line
        const char* valor;
        bool valido;
    };
    const Caso casos[] = {
        {logoLeft, "45", true},           {logoLeft, " 7 ", true},      {logoLeft, "2147483647", false},
        {logoLeft, "inf", false},         {logoLeft, "1e300", false},   {logoLeft, "nan", false},
        {logoLeft, "1.5", false},         {logoLeft, "+5", false},      {logoLeft, "0x10", false},
        {logoLeft, "-", false},           {logoLeft, "", false},        {logoLeft, "2147483648", false},
        {logoLeft, "-9223372036854775808", false},
        {logoLeft, "0", true},            {logoLeft, "10429", true},    {logoLeft, "10430", false},
        {logoLeft, "-1", false},          {logoTop, "6259", true},      {logoTop, "6260", false},
        {campoLeft, "-3000", false},      {campoTop, "2000000000", false}, {campoTop, "-45", false},
        {persLeft, "-45", false},         {persTop, "6300", false},
        {persAncho, "150", true},         {persAncho, "9000", true},    {persAncho, "149", false},
        {persAncho, "9001", false},       {persAncho, "0", false},      {persAncho, "-150", false},
        {persAncho, "150.0", false},      {persAlineacion, "1.6", false}, {persAlineacion, "2", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.item) + " '" + c.valor + "'");
        QList<QByteArray> its = items;
        its[c.item] = c.valor;
        escribir(ruta("n.ovf"), its.join(',') + ",\r\n");
        DisenoFactura d = enBlanco();
        if (c.valido) {
            EXPECT_NO_THROW(LeerArchivoFactura(ruta("n.ovf"), d));
            if (c.item == logoLeft) {
                EXPECT_EQ(d.logo.left, QByteArray(c.valor).trimmed().toInt());
            }
            continue;
        }
        try {
            LeerArchivoFactura(ruta("n.ovf"), d);
            ADD_FAILURE() << "la lectura no falló";
        } catch (const ErrorLecturaFactura& e) {
            EXPECT_EQ(e.tipo, ErrorLecturaFactura::Formato);
            EXPECT_EQ(MensajeErrorFactura(e), "No se reconoce el formato del archivo.");
        }
        if (c.item > campoTop) {
            EXPECT_EQ(d.campos[19].left, 9065);              // applied before it
        }
        EXPECT_FALSE(d.pers[3].visible);                     // not reached
        EXPECT_FALSE(LineaArchivoFactura(d, kMomento).contains("9223372036854775808"));
    }
}

// A custom label's text is what the writer writes: a byte the code page
// leaves unassigned, a NUL, a line feed or another control character is no
// layout of this program (it could not be saved again), and stops the
// reading at that label.
TEST_F(ArchivoFacturaTest, ALabelTextReadsOnlyAsTheWriterWritesIt)
{
    const QByteArray bueno = LineaArchivoFactura(muestra(), kMomento);
    QList<QByteArray> items = bueno.left(bueno.size() - 3).split(',');
    constexpr int texto3 = 68 + 10 * 3 + 4 - 1;  // lblPers(3)'s text
    ASSERT_EQ(items[texto3], QByteArray("A\xF1o fiscal \x96 \x93Se\xF1or\x94"));
    const struct {
        const char* que;
        QByteArray bytes;
        bool valido;
    } casos[] = {
        {"0x81", "Precio\x81", false},   {"0x8D", "\x8D", false},          {"0x8F", "a\x8F" "b", false},
        {"0x90", "\x90", false},         {"0x9D", "\x9D", false},          {"NUL", QByteArray("a\0b", 3), false},
        {"LF", "a\nb", false},           {"tabulador", "a\tb", false},     {"DEL", "a\x7F", false},
        {"euro y eñe", "\x80 \xF1", true}, {"vacía", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QList<QByteArray> its = items;
        its[texto3] = c.bytes;
        escribir(ruta("t.ovf"), its.join(',') + ",\r\n");
        DisenoFactura d = enBlanco();
        if (c.valido) {
            EXPECT_NO_THROW(LeerArchivoFactura(ruta("t.ovf"), d));
            EXPECT_EQ(d.pers[3].texto, fromWindows1252(c.bytes));
            EXPECT_NO_THROW(LineaArchivoFactura(d, kMomento));
            continue;
        }
        try {
            LeerArchivoFactura(ruta("t.ovf"), d);
            ADD_FAILURE() << "la lectura no falló";
        } catch (const ErrorLecturaFactura& e) {
            EXPECT_EQ(MensajeErrorFactura(e), "No se reconoce el formato del archivo.");
        }
        EXPECT_EQ(d.pers[3].texto, "?");  // not taken
        EXPECT_FALSE(d.pers[3].visible);
    }
}

// The system's own folders hold no layout and no picture, and some of their
// files never answer a read (/proc/kmsg): a path there, or a link leading
// there, is refused before anything is read.
TEST_F(ArchivoFacturaTest, NothingIsReadFromTheSystemsFolders)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/corvo-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    const QString logo = shm.filePath("logo.png");
    const QString diseno = shm.filePath("factura.ovf");
    ASSERT_TRUE(QImage(160, 90, QImage::Format_RGB32).save(logo));
    GuardarArchivoFactura(diseno, DisenoFactura::Inicial(), kMomento);
    ASSERT_TRUE(QFile::link(logo, ruta("enlace.png")));
    ASSERT_TRUE(QFile::link(diseno, ruta("enlace.ovf")));
    for (const QString& r : {logo, ruta("enlace.png"), QStringLiteral("/proc/self/status")}) {
        SCOPED_TRACE(r.toStdString());
        try {
            LeerImagenLogo(r);
            ADD_FAILURE() << "la lectura no falló";
        } catch (const ErrorLecturaFactura& e) {
            EXPECT_EQ(e.tipo, ErrorLecturaFactura::ImagenNoValida);
        }
    }
    for (const QString& r : {diseno, ruta("enlace.ovf")}) {
        SCOPED_TRACE(r.toStdString());
        DisenoFactura d = enBlanco();
        try {
            LeerArchivoFactura(r, d);
            ADD_FAILURE() << "la lectura no falló";
        } catch (const ErrorLecturaFactura& e) {
            EXPECT_EQ(e.tipo, ErrorLecturaFactura::Formato);
        }
        EXPECT_EQ(d.campos[0].left, -1);  // nothing read
    }
    // the same files elsewhere are read
    ASSERT_TRUE(QFile::copy(logo, ruta("copia.png")));
    EXPECT_EQ(LeerImagenLogo(ruta("copia.png")).size(), QSize(160, 90));
}

// Each broken file fails with its kind, keeping what was applied before the failing item.
TEST_F(ArchivoFacturaTest, ReadingFailsAtTheFirstItemThatCannotBeApplied)
{
    const QByteArray bueno = LineaArchivoFactura(muestra(), kMomento);
    QList<QByteArray> items = bueno.left(bueno.size() - 3).split(',');
    auto linea = [&](QList<QByteArray> its) { return its.join(',') + ",\r\n"; };

    QByteArray cortado;  // through the field labels only (items 1-64)
    {
        cortado = linea(items.mid(0, 64));
    }
    QList<QByteArray> alin3 = items;
    alin3[68 + 10 * 3 + 5 - 1] = "3";  // lblPers(3)'s alignment
    QList<QByteArray> logoRoto = items, logoFalta = items, logoGrande = items, logoCarpeta = items,
                      logoSinRuta = items;
    escribir(ruta("no-es-imagen.jpg"), "texto");
    QFile grande(ruta("grande.bmp"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grande.resize(kTamanoMaximoLogo + 1));
    grande.close();
    logoRoto.last() = ruta("no-es-imagen.jpg").toUtf8();
    logoFalta.last() = ruta("no-existe.jpg").toUtf8();
    logoGrande.last() = ruta("grande.bmp").toUtf8();
    logoCarpeta.last() = m_dir.path().toUtf8();
    logoSinRuta.last() = ruta("no/existe.jpg").toUtf8();

    struct Caso {
        const char* nombre;
        QByteArray contenido;  // null: no file
        ErrorLecturaFactura::Tipo tipo;
        bool camposAplicados, persAplicadas;
        QString logoQueFalta = {};  // named in the message
    };
    const Caso casos[] = {
        {"inexistente", QByteArray(), ErrorLecturaFactura::Falta, false, false},
        {"vacio", QByteArray(""), ErrorLecturaFactura::Formato, false, false},
        {"cortado", cortado, ErrorLecturaFactura::Formato, true, false},
        {"alineacion", linea(alin3), ErrorLecturaFactura::Formato, true, false},
        {"logo-roto", linea(logoRoto), ErrorLecturaFactura::ImagenNoValida, true, true},
        {"logo-falta", linea(logoFalta), ErrorLecturaFactura::FaltaLogo, true, true, ruta("no-existe.jpg")},
        {"logo-grande", linea(logoGrande), ErrorLecturaFactura::ImagenNoValida, true, true},
        {"logo-carpeta", linea(logoCarpeta), ErrorLecturaFactura::ImagenNoValida, true, true},
        {"logo-sin-ruta", linea(logoSinRuta), ErrorLecturaFactura::FaltaLogo, true, true, ruta("no/existe.jpg")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = ruta(QString::fromLatin1(c.nombre) + ".ovf");
        if (!c.contenido.isNull())
            escribir(r, c.contenido);
        DisenoFactura d = enBlanco();
        try {
            LeerArchivoFactura(r, d);
            ADD_FAILURE() << "la lectura no falló";
        } catch (const ErrorLecturaFactura& e) {
            EXPECT_EQ(e.tipo, c.tipo);
            if (!c.logoQueFalta.isEmpty()) {
                EXPECT_EQ(MensajeErrorFactura(e),
                          "No se encuentra el archivo del logotipo \"" + QDir::toNativeSeparators(c.logoQueFalta) + "\".");
                EXPECT_EQ(IconoErrorFactura(e), 16);
            }
        }
        EXPECT_EQ(d.campos[19].left, c.camposAplicados ? 9065 : -1);
        EXPECT_EQ(d.campos[6].visible, false);
        EXPECT_EQ(d.pers[29].alineacion, c.persAplicadas ? 2 : 0);
        EXPECT_EQ(d.rutaLogo, QStringLiteral("antes"));  // the logo stays as it was
    }
    // lblPers(3) with alignment 3: its Left, Top, Width and text were applied, not its visibility.
    DisenoFactura d = enBlanco();
    escribir(ruta("a3.ovf"), linea(alin3));
    EXPECT_THROW(LeerArchivoFactura(ruta("a3.ovf"), d), ErrorLecturaFactura);
    EXPECT_EQ(d.pers[3].width, 150);
    EXPECT_EQ(d.pers[3].texto, muestra().pers[3].texto);
    EXPECT_FALSE(d.pers[3].visible);

    // A layout file that is not there, its folder gone too: named, and said to be missing.
    for (const QString& falta : {ruta("inexistente.ovf"), ruta("no/hay.ovf")}) {
        try {
            LeerArchivoFactura(falta, d);
            ADD_FAILURE();
        } catch (const ErrorLecturaFactura& e) {
            EXPECT_EQ(e.tipo, ErrorLecturaFactura::Falta);
            EXPECT_EQ(MensajeErrorFactura(e), "No se encuentra el archivo \"" + QDir::toNativeSeparators(falta) + "\".");
            EXPECT_EQ(IconoErrorFactura(e), 16);
        }
    }
}

}  // namespace
