/*
 * Checks the export against real files in a temporary folder. celdas reads a written sheet back
 * into a map of cells, and Vista fills a ListView row by row. The tests drive the writers
 * directly, or drive Ejecutar with a scripted dialog and scripted message boxes. They cover
 * layouts, closing lines, long lists and cells, text quoting and encoding, the replace question,
 * errors from a hooked file layer, and the question about texts the format cannot hold.
 */
#include "export/Exportar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/forms/ListView.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Windows1252.h"
#include "platform/testing/ScriptedMsgBox.h"

using namespace Exportar;

namespace {

// The cells of a worksheet file: (row, column) -> text, both 1-based.
// Fails the test on anything but BOF, LABEL records and a final EOF.
QMap<QPair<int, int>, QString> celdas(const QString& ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QMap<QPair<int, int>, QString> out;
    // Little-endian 16-bit read, the order ExcelFile writes.
    auto u16 = [&](int at) { return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8; };
    EXPECT_EQ(b.left(8), QByteArray::fromHex("0900040002000A00"));
    int at = 8;
    // Each record is a 4-byte type-and-length header followed by its body.
    while (at + 4 <= b.size()) {
        const int tipo = u16(at), largo = u16(at + 2);
        if (tipo == 0x0A) {
            EXPECT_EQ(at + 4, b.size()) << "EOF is last";
            return out;
        }
        EXPECT_EQ(tipo, 4) << "only text cells";
        // The text length sits at byte 11: header 4, row 2, column 2, then three zero bytes.
        const int n = quint8(b[at + 11]);
        // A LABEL body is 7 bytes plus the length byte plus the text.
        EXPECT_EQ(largo, 8 + n);
        // Stored 0-based, kept as 1-based keys.
        out[{u16(at + 4) + 1, u16(at + 6) + 1}] = fromWindows1252(b.mid(at + 12, n));
        at += 4 + largo;
    }
    // Reached when the bytes run out before an EOF record.
    ADD_FAILURE() << "no EOF record";
    return out;
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    // A missing file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Vista {
    ListView lv;
    explicit Vista(int columnas)
    {
        for (int i = 0; i < columnas; ++i)
            lv.ColumnHeaders().Add(QStringLiteral("c%1").arg(i), 1000);
    }
    // Cell 0 becomes the row text and the rest sub-items 1, 2 and so on.
    void fila(const QStringList& celdas)
    {
        ListItem* it = lv.ListItems().Add(celdas.value(0));
        for (int j = 1; j < celdas.size(); ++j)
            it->setSubItems(j, celdas[j]);
    }
};

struct Exportacion : ::testing::Test {
    QTemporaryDir dir;
    QString ruta(const QString& nombre) const { return dir.filePath(nombre); }
};

}  // namespace

TEST_F(Exportacion, ArticleSheetHasTitleHeadingsAndTheChosenColumns)
{
    // Nine list columns, of which only 0–4 and 6 reach the sheet, so "$ 25,20" and the last two
    // cells are absent from the expected map.
    Vista l(9);
    l.fila({"A1", "Yerba", "12", "$ 100,00", "$ 120,00", "$ 25,20", "$ 145,20", "7", "1"});
    l.fila({"A2", "Café", "0", "$ 50,00", "$ 60,00", "$ 12,60", "$ 72,60", "8", "1"});
    EscribirHoja(ruta("a.xls"), {Lista::Articulos, &l.lv});
    const auto c = celdas(ruta("a.xls"));
    const QMap<QPair<int, int>, QString> esperado{
        {{3, 3}, "Listado de artículos"},
        {{5, 2}, "Código"}, {{5, 3}, "Artículo"}, {{5, 6}, "Stock"}, {{5, 8}, "P.Compra"}, {{5, 10}, "Subotal"}, {{5, 12}, "P.Venta"},
        {{7, 2}, "A1"}, {{7, 3}, "Yerba"}, {{7, 6}, "12"}, {{7, 8}, "$ 100,00"}, {{7, 10}, "$ 120,00"}, {{7, 12}, "$ 145,20"},
        {{8, 2}, "A2"}, {{8, 3}, "Café"}, {{8, 6}, "0"}, {{8, 8}, "$ 50,00"}, {{8, 10}, "$ 60,00"}, {{8, 12}, "$ 72,60"},
    };
    EXPECT_EQ(c, esperado);
}

TEST_F(Exportacion, AccountListsCloseOneRowAfterTheLastAndTheStatementNamesTheCustomer)
{
    Vista contado(7);
    for (int i = 1; i <= 3; ++i)
        contado.fila({"01/03/2024", "10:00", "Factura contado", QString::number(i), "$ 10,00", "9", "2024/03/01"});
    // Three rows from row 7 end on row 9; the closing goes on row 11, leaving row 10 empty.
    EscribirHoja(ruta("c.xls"), {Lista::VentasContado, &contado.lv, QString(), "$ 30,00"});
    auto c = celdas(ruta("c.xls"));
    EXPECT_EQ(c.value({9, 6}), "$ 10,00");
    EXPECT_FALSE(c.contains({10, 5}));
    EXPECT_EQ(c.value({11, 5}), "Total");
    EXPECT_EQ(c.value({11, 6}), "$ 30,00");
    EXPECT_EQ(c.value({7, 4}), "Factura contado");
    // List column 3 has no sheet column in this layout, so sheet column 5 stays empty in the data
    // rows.
    EXPECT_FALSE(c.contains({7, 5})) << "the voucher number is not exported";

    Vista estado(8);
    estado.fila({"01/03/2024", "10:00", "Factura", "5", "$ 10,00", "", "$ 10,00", "2024/03/01"});
    estado.fila({"02/03/2024", "11:00", "Recibo", "6", "", "$ 4,00", "$ 6,00", "2024/03/02"});
    // The statement starts its data at row 9: two rows end on row 10 and close on row 12, in
    // columns 8 and 9.
    EscribirHoja(ruta("e.xls"), {Lista::Estado, &estado.lv, "Ana Pérez", "$ 6,00"});
    c = celdas(ruta("e.xls"));
    EXPECT_EQ(c.value({3, 3}), "Estado de cuenta");
    EXPECT_EQ(c.value({5, 2}), "Cliente: Ana Pérez");
    EXPECT_EQ(c.value({7, 9}), "Subtotal");
    EXPECT_EQ(c.value({10, 3}), "Recibo");
    EXPECT_EQ(c.value({10, 7}), "$ 4,00");
    EXPECT_EQ(c.value({12, 8}), "Saldo");
    EXPECT_EQ(c.value({12, 9}), "$ 6,00");

    Vista caja(9);
    // An empty list gives a last row of 8 and a closing on row 10: nine cells in all.
    EscribirHoja(ruta("k.xls"), {Lista::Caja, &caja.lv, QString(), "$ 0,00"});
    c = celdas(ruta("k.xls"));
    EXPECT_EQ(c.size(), 1 + 6 + 2) << "title, headings and the closing line of an empty list";
    EXPECT_EQ(c.value({10, 9}), "Saldo");
    EXPECT_EQ(c.value({7, 10}), "Subtotal");
}

TEST_F(Exportacion, LongListsAndLongCells)
{
    Vista l(6);
    for (int i = 1; i <= 300; ++i)
        l.fila({QStringLiteral("C%1").arg(i), QString(300, QLatin1Char('n')), "", "", "", "9"});
    EscribirHoja(ruta("l.xls"), {Lista::Clientes, &l.lv});
    const auto c = celdas(ruta("l.xls"));
    EXPECT_EQ(c.value({306, 2}), "C300");
    EXPECT_EQ(c.value({306, 3}), QString(255, QLatin1Char('n'))) << "cut to the format's 255 bytes";
    EXPECT_EQ(c.value({5, 5}), "Nombre fiscal");
}

TEST_F(Exportacion, TextFieldsAreQuotedOnlyWhenTheyMustBe)
{
    const struct {
        const char* texto;
        const char* campo;
    } casos[] = {
        {"Ana", "Ana"},
        {"", ""},
        {"$ 150,00", "\"$ 150,00\""},
        {"dice \"hola\"", "\"dice \"\"hola\"\"\""},
        {"dos\nlíneas", "\"dos\nlíneas\""},
        {"con \"comillas\" sin coma", "\"con \"\"comillas\"\" sin coma\""},
    };
    // Only a comma, a double quote or a line break forces quotes; an empty text stays empty.
    for (const auto& c : casos)
        EXPECT_EQ(CampoTexto(QString::fromUtf8(c.texto)), QString::fromUtf8(c.campo)) << c.texto;
}

TEST_F(Exportacion, TextFileHasOneLinePerRowInWindows1252)
{
    Vista cli(6);
    cli.fila({"C1", "Ana", "", "20-1", "555", "1"});
    cli.fila({"C2", "José", "José SA", "20-2", "", "2"});
    // Customers take list columns 0–4, so the sixth cell is dropped; each "é" is written as a
    // single byte.
    EscribirTexto(ruta("c.txt"), {Lista::Clientes, &cli.lv});
    EXPECT_EQ(leer(ruta("c.txt")), QByteArray("C1,Ana,,20-1,555\r\nC2,Jos\xE9,Jos\xE9 SA,20-2,\r\n"));

    Vista art(9);
    art.fila({"A1", "Yerba", "12", "$ 100,00", "$ 123,97", "$ 26,03", "$ 150,00", "7", "1"});
    EscribirTexto(ruta("a.txt"), {Lista::Articulos, &art.lv});
    // The amounts hold commas, so they are quoted; list column 5 is not exported.
    EXPECT_EQ(leer(ruta("a.txt")), QByteArray("A1,Yerba,12,\"$ 100,00\",\"$ 123,97\",\"$ 150,00\"\r\n"));

    Vista vacia(6);
    // An empty list still gives a file, of zero bytes.
    EscribirTexto(ruta("v.txt"), {Lista::Proveedores, &vacia.lv});
    EXPECT_TRUE(QFile::exists(ruta("v.txt")));
    EXPECT_EQ(leer(ruta("v.txt")).size(), 0);
}

TEST_F(Exportacion, ListNamesAndFileEndingsWithoutRegardToCase)
{
    EXPECT_EQ(ListaPorNombre("LVEstado"), Lista::Estado);
    EXPECT_EQ(ListaPorNombre("LVEstadoContado"), Lista::VentasContado);
    // Names match exactly; an unknown one gives nothing.
    EXPECT_EQ(ListaPorNombre("LVImpList"), std::nullopt);
    EXPECT_EQ(FormatoDe("/x/lista.XLS"), Formato::Hoja);
    EXPECT_EQ(FormatoDe("/x/lista.Txt"), Formato::Texto);
    EXPECT_EQ(FormatoDe("/x/lista"), Formato::Ninguno);
    // No dot means no ending, even for a name reading "xls".
    EXPECT_EQ(FormatoDe("/x/xls"), Formato::Ninguno);
    // A dot in a folder name does not count.
    EXPECT_EQ(FormatoDe("/x.xls/lista"), Formato::Ninguno);
    EXPECT_EQ(ConExtension("/x/lista", 1), "/x/lista.xls");
    EXPECT_EQ(ConExtension("/x/lista", 2), "/x/lista.txt");
    EXPECT_EQ(ConExtension("/x/lista.csv", 2), "/x/lista.csv.txt");
    // Already ending in a format's extension, so it is kept as typed whatever the filter.
    EXPECT_EQ(ConExtension("/x/LISTA.XLS", 2), "/x/LISTA.XLS");
}

TEST_F(Exportacion, CommandAsksBeforeReplacingAndKeepsTheEarlierFileOnFailure)
{
    Vista l(6);
    l.fila({"C1", "Ana", "", "20-1", "555", "1"});
    const QString destino = ruta("clientes.txt");
    {
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    QStringList dialogos;
    QStringList respuestas{destino, ruta("CLIENTES")};
    // Records the title and filter, always chooses the text filter, and hands out the scripted
    // answers; when they run out it gives an empty path, which cancels.
    auto dialogo = [&](const QString& titulo, const QString& filtro, int& elegido) {
        dialogos << titulo + "|" + filtro;
        elegido = 2;
        return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    };
    {
        // No to the question: the dialog again; then a new name without ending
        ScriptedMsgBox boxes;
        boxes.expect("\"" + destino + "\" ya existe.\nDesea reemplazarlo?", vbYesNo, vbNo);
        // The No brings the dialog back; "CLIENTES" gets ".txt" and, being new, is written without
        // a question.
        Ejecutar({Lista::Clientes, &l.lv}, dialogo);
    }
    // Two dialogs only: after the second path Ejecutar writes and returns.
    EXPECT_EQ(dialogos.size(), 2);
    EXPECT_EQ(dialogos.value(0), "Exportar...|Hoja de Microsoft Excel|*.xls|Archivo de texto separado por comas|*.txt");
    EXPECT_EQ(leer(destino), QByteArray("anterior"));
    EXPECT_EQ(leer(ruta("CLIENTES.txt")), QByteArray("C1,Ana,,20-1,555\r\n"));

    // Yes replaces it
    respuestas = QStringList{destino};
    {
        ScriptedMsgBox boxes;
        boxes.expect("\"" + destino + "\" ya existe.\nDesea reemplazarlo?", vbYesNo, vbYes);
        Ejecutar({Lista::Clientes, &l.lv}, dialogo);
    }
    EXPECT_EQ(leer(destino), QByteArray("C1,Ana,,20-1,555\r\n"));

    // A list too long for the sheet format is refused and the earlier sheet stays
    const QString hoja = ruta("clientes.xls");
    {
        QFile f(hoja);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hoja anterior");
    }
    Vista larga(6);
    larga.lv.BeginUpdate();
    // 65531 rows from row 7 end past 65536, so the sheet is refused before any file opens; the
    // message is the thrown description behind the generic prefix.
    for (int i = 0; i < 65531; ++i)
        larga.fila({"C"});
    larga.lv.EndUpdate();
    respuestas = QStringList{hoja};
    {
        ScriptedMsgBox boxes;
        boxes.expect("\"" + hoja + "\" ya existe.\nDesea reemplazarlo?", vbYesNo, vbYes)
            .expect("No se pudo exportar la lista.\nLa lista tiene 65531 filas y una hoja de cálculo de este formato admite hasta "
                    "65536 filas en total: no se exportó.\nFiltre la lista o expórtela como archivo de texto.",
                    vbCritical);
        Ejecutar({Lista::Clientes, &larga.lv}, dialogo);
    }
    EXPECT_EQ(leer(hoja), QByteArray("hoja anterior"));

    // A folder that cannot be written: the access message, nothing left behind
    const QString archivo = dir.filePath("no-es-carpeta");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A path inside a plain file cannot be created, so the access message shows and no file
    // appears.
    respuestas = QStringList{archivo + "/lista.xls"};
    const QStringList antes = QDir(dir.path()).entryList(QDir::Files);
    {
        ScriptedMsgBox boxes;
        boxes.expect("No es posible continuar.\nAsegúrese de que el archivo no está abierto ni protegido contra escritura.", vbCritical);
        Ejecutar({Lista::Clientes, &l.lv}, dialogo);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), antes);
}

TEST_F(Exportacion, AFullDiskKeepsTheEarlierFileAndSaysSo)
{
    Vista l(6);
    // With 2000 rows, both writers pass their block sizes (32K characters and 64 KiB) before the
    // end, so a failing write can happen mid-export.
    for (int i = 0; i < 2000; ++i)
        l.fila({QStringLiteral("C%1").arg(i), "Ana", "", "20-1", "555", "1"});
    for (const char* nombre : {"clientes.xls", "clientes.txt"}) {
        for (OpArchivo::Op op : {OpArchivo::Op::Escritura, OpArchivo::Op::Sincronizacion}) {
            SCOPED_TRACE(std::string(nombre) + " " + OpArchivo::nombre(op));
            const QString destino = ruta(nombre);
            {
                QFile f(destino);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("anterior");
            }
            // The hook fails only the chosen operation, with ENOSPC.
            SeamGuard gancho(OpArchivo::setGancho, [&](OpArchivo::Op o, const QString&) { return o == op ? ENOSPC : 0; });
            {
                ScriptedMsgBox boxes;
                boxes.expect("\"" + destino + "\" ya existe.\nDesea reemplazarlo?", vbYesNo, vbYes)
                    .expect("No se pudo exportar la lista.\nNo hay espacio suficiente en el disco: " + destino, vbCritical);
                Ejecutar({Lista::Clientes, &l.lv}, [&](const QString&, const QString&, int&) { return destino; });
            }
            gancho.restore();
            EXPECT_EQ(leer(destino), QByteArray("anterior"));
            // No temporary file is left, hidden ones included.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
        }
    }
}

// A text the file cannot hold as the list shows it (characters Windows-1252
// lacks, in both formats; a text longer than a sheet's cell) is never changed
// silently, whatever wrote it (the customer window, another tool, an older
// backup): before the file takes its place the user reads which rows change,
// how and why, and a No leaves no file and any earlier one as it was.
TEST_F(Exportacion, TextTheFormatCannotHoldIsToldByRowBeforeTheFileIsWritten)
{
    Vista l(6);
    l.fila({"C1", "Ana", "", "20-1", "555", "1"});
    // C2 holds characters outside Windows-1252; C3 has 300 characters, cut only on the sheet; C4's
    // accent fits the code page.
    l.fila({"C2", "Ωμέγα 日本", "", "20-2", "", "2"});
    l.fila({"C3", QString(300, QLatin1Char('n')), "", "20-3", "", "3"});
    l.fila({"C4", "José", "", "20-4", "", "4"});
    struct Caso {
        const char* archivo;
        QString pregunta;
        QByteArray escrito;  // .txt: the whole file
    };
    const QString largo = "«" + QString(40, QLatin1Char('n')) + "…»";
    // The text file never cuts, so it reports one changed row; the sheet reports two.
    const Caso casos[] = {
        {"c.txt",
         "Un archivo de texto (.txt) no puede guardar algunos textos de la lista tal como se ven: usa la página de códigos "
         "Windows-1252, que no tiene algunos de sus caracteres, y los escribe como \"?\" (1 fila):\n"
         "- Fila 2 (Código «C2»), Nombre: «Ωμέγα 日本» se escribiría «????? ??».\n"
         "¿Desea exportarla de todos modos?",
         "C1,Ana,,20-1,555\r\nC2,????? ??,,20-2,\r\nC3," + QByteArray(300, 'n') + ",,20-3,\r\nC4,Jos\xE9,,20-4,\r\n"},
        {"c.xls",
         "Una hoja de cálculo (.xls) no puede guardar algunos textos de la lista tal como se ven: usa la página de códigos "
         "Windows-1252, que no tiene algunos de sus caracteres, y los escribe como \"?\" (2 filas):\n"
         "- Fila 2 (Código «C2»), Nombre: «Ωμέγα 日本» se escribiría «????? ??».\n"
         "- Fila 3 (Código «C3»), Nombre: " + largo + " tiene 300 caracteres; se escribirían los primeros 255.\n"
         "¿Desea exportarla de todos modos?",
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QString destino = ruta(c.archivo);
        {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        // No first, then Yes: the No must leave "anterior" and no temporary file, and the Yes
        // writes the file checked after the loop.
        for (const int respuesta : {vbNo, vbYes}) {
            ScriptedMsgBox boxes;
            boxes.expect("\"" + destino + "\" ya existe.\nDesea reemplazarlo?", vbYesNo, vbYes)
                .expect(c.pregunta, vbQuestion | vbYesNo | vbDefaultButton2, respuesta);
            Ejecutar({Lista::Clientes, &l.lv}, [&](const QString&, const QString&, int&) { return destino; });
            boxes.verify();
            if (respuesta == vbNo) {
                EXPECT_EQ(leer(destino), QByteArray("anterior")) << "No: nothing written";
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
            }
        }
        // Sheet row 8 holds list row 2, since data starts at row 7.
        if (!c.escrito.isEmpty())
            EXPECT_EQ(leer(destino), c.escrito);
        else
            EXPECT_EQ(celdas(destino).value({8, 3}), "????? ??");
    }

    // the statement's heading names the customer; many rows are summed up
    Vista e(9);
    // Each of the ten rows has one character outside the code page in Detalle, and the heading's
    // customer adds one more: 11 texts over 10 rows, 8 kept, 3 told as a count.
    for (int i = 1; i <= 10; ++i)
        e.fila({"01/03/2024", "", QStringLiteral("Venta ₹ %1").arg(i), "", "$ 1,00", "", "$ 1,00"});
    bool preguntado = false;
    EscribirHoja(ruta("e.xls"), {Lista::Estado, &e.lv, "Ωμέγα", "$ 10,00"}, [&](const Cambios& cambios) {
        preguntado = true;
        EXPECT_EQ(cambios.filas, 10);
        EXPECT_EQ(cambios.textos, 11);
        EXPECT_EQ(cambios.cambios.size(), 8u) << "only the texts the question quotes are kept";
        const QString p = cambios.pregunta({Lista::Estado, &e.lv, "Ωμέγα", "$ 10,00"});
        EXPECT_TRUE(p.contains("(10 filas):\n- El cliente del encabezado: «Cliente: Ωμέγα» se escribiría «Cliente: ?????».\n"
                               "- Fila 1 (Fecha «01/03/2024»), Detalle: «Venta ₹ 1» se escribiría «Venta ? 1».\n"))
            << p.toStdString();
        EXPECT_TRUE(p.endsWith("\n- y 3 textos más.\n¿Desea exportarla de todos modos?")) << p.toStdString();
        // False means nothing is put in place, so e.xls never appears.
        return false;
    });
    EXPECT_TRUE(preguntado);
    EXPECT_FALSE(QFile::exists(ruta("e.xls")));

    // a list the format holds whole is written without a question
    Vista bien(6);
    // Every character here fits Windows-1252, so no question is asked; the curly quotes are not
    // '"', so the field stays unquoted.
    bien.fila({"C1", "Ñandú € “comillas”", "", "", "", "1"});
    EscribirTexto(ruta("b.txt"), {Lista::Clientes, &bien.lv}, [](const Cambios&) {
        ADD_FAILURE() << "asked about a list the format holds";
        return true;
    });
    EXPECT_EQ(leer(ruta("b.txt")), QByteArray("C1,\xD1" "and\xFA \x80 \x93" "comillas\x94,,,\r\n"));
}
