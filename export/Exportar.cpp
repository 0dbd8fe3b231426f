/*
 * Turns the rows of a ListView into a sheet or a text file, laid out by a fixed Diseno for each
 * list. Ejecutar asks for a path, adds an extension, asks before replacing, then picks
 * EscribirHoja or EscribirTexto by the file's ending. Both writers walk the rows in order and pass
 * every list text through a Revision, which records what the format would change. They write the
 * changed text, and put the file in place only when the Revision accepts through the Confirmar
 * callback; otherwise the writer is discarded uncommitted. Cambios::pregunta turns that record
 * into the question shown to the user.
 */
#include "export/Exportar.h"

#include <QFileInfo>
#include <QList>
#include <QPair>

#include "platform/forms/ListView.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Windows1252.h"
#include "export/ExcelFile.h"
#include "platform/forms/MsgBox.h"

namespace Exportar {

// The layouts are built on the first call and returned by reference. Articles take list columns
// 0–4 and 6; cash sales skip list column 3; providers reuse the customers' columns. Any value the
// switch does not name falls back to the customers' layout.
const Diseno& DisenoDe(Lista lista)
{
    static const Diseno clientes{QStringLiteral("Listado de clientes"), 5, 7,
                                 {{2, QStringLiteral("Código"), 0},
                                  {3, QStringLiteral("Nombre"), 1},
                                  {5, QStringLiteral("Nombre fiscal"), 2},
                                  {7, QStringLiteral("Id. Fiscal"), 3},
                                  {9, QStringLiteral("Teléfono"), 4}},
                                 QString()};
    static const Diseno articulos{QStringLiteral("Listado de artículos"), 5, 7,
                                  {{2, QStringLiteral("Código"), 0},
                                   {3, QStringLiteral("Artículo"), 1},
                                   {6, QStringLiteral("Stock"), 2},
                                   {8, QStringLiteral("P.Compra"), 3},
                                   {10, QStringLiteral("Subotal"), 4},
                                   {12, QStringLiteral("P.Venta"), 6}},
                                  QString()};
    static const Diseno proveedores{QStringLiteral("Listado de proveedores"), 5, 7, clientes.columnas, QString()};
    static const Diseno contado{QStringLiteral("Listado de ventas contado"), 5, 7,
                                {{2, QStringLiteral("Fecha"), 0},
                                 {3, QStringLiteral("Hora"), 1},
                                 {4, QStringLiteral("Detalle"), 2},
                                 {6, QStringLiteral("Subtotal"), 4}},
                                QStringLiteral("Total"), 5};
    static const Diseno estado{QStringLiteral("Estado de cuenta"), 7, 9,
                               {{2, QStringLiteral("Fecha"), 0},
                                {3, QStringLiteral("Detalle"), 2},
                                {5, QStringLiteral("Debe"), 4},
                                {7, QStringLiteral("Haber"), 5},
                                {9, QStringLiteral("Subtotal"), 6}},
                               QStringLiteral("Saldo"), 8, true};
    static const Diseno caja{QStringLiteral("Planilla de caja"), 7, 9,
                             {{2, QStringLiteral("Fecha"), 0},
                              {3, QStringLiteral("Hora"), 1},
                              {4, QStringLiteral("Detalle"), 2},
                              {6, QStringLiteral("Debe"), 4},
                              {8, QStringLiteral("Haber"), 5},
                              {10, QStringLiteral("Subtotal"), 6}},
                             QStringLiteral("Saldo"), 9};
    switch (lista) {
    case Lista::Clientes: return clientes;
    case Lista::Articulos: return articulos;
    case Lista::Proveedores: return proveedores;
    case Lista::VentasContado: return contado;
    case Lista::Estado: return estado;
    case Lista::Caja: return caja;
    }
    return clientes;
}

// Exact, case-sensitive match, so "LVEstado" never takes "LVEstadoContado".
std::optional<Lista> ListaPorNombre(const QString& nombre)
{
    static const QList<QPair<QString, Lista>> listas{
        {QStringLiteral("LVClientes"), Lista::Clientes},           {QStringLiteral("LVArticulos"), Lista::Articulos},
        {QStringLiteral("LVProveedores"), Lista::Proveedores},     {QStringLiteral("LVEstadoContado"), Lista::VentasContado},
        {QStringLiteral("LVEstado"), Lista::Estado},               {QStringLiteral("LVCaja"), Lista::Caja},
    };
    for (const auto& l : listas)
        if (l.first == nombre)
            return l.second;
    return std::nullopt;
}

Formato FormatoDe(const QString& ruta)
{
    // section gives the text after the last dot, or the whole name when there is none.
    const QString sufijo = QFileInfo(ruta).fileName().section(QLatin1Char('.'), -1);
    // Without this check, a name "xls" with no dot would count as a sheet; only the file name is
    // looked at, so "/x.xls/lista" has no ending.
    if (!QFileInfo(ruta).fileName().contains(QLatin1Char('.')))
        return Formato::Ninguno;
    if (sufijo.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return Formato::Hoja;
    if (sufijo.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return Formato::Texto;
    return Formato::Ninguno;
}

QString ConExtension(const QString& ruta, int filtro)
{
    // An ending of either format, in any case, is kept; any other gets one added, so "lista.csv"
    // with filter 2 becomes "lista.csv.txt".
    if (FormatoDe(ruta) != Formato::Ninguno)
        return ruta;
    // Any filter but 2 gives ".xls".
    return ruta + (filtro == 2 ? QStringLiteral(".txt") : QStringLiteral(".xls"));
}

QString CampoTexto(const QString& texto)
{
    // Only these four characters force quotes: "$ 150,00" is quoted for its comma, while "Ana"
    // stays bare.
    for (const QChar ch : texto) {
        if (ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            QString q = texto;
            // Inner quotes are doubled: dice "hola" becomes "dice ""hola""".
            q.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + q + QLatin1Char('"');
        }
    }
    return texto;
}

namespace {

constexpr int kDemasiadasFilas = 6;  // overflow
// How many changes Revision keeps for pregunta to quote; the counts go on past it.
constexpr int kCambiosMostrados = 8;

// Cuts to kMaxCelda characters, so EWriteString never refuses a list text for its length.
QString celda(const QString& texto)
{
    return texto.size() > kMaxCelda ? texto.left(kMaxCelda) : texto;
}

// Notes what the format does to one text: characters the code page lacks,
// and (a sheet's cell) a text longer than a cell.
class Revision {
public:
    explicit Revision(Formato f) { m_cambios.formato = f; }

    // Called once per text in writing order. A row counts in filas only when it differs from the
    // previous changed text's row, so rows must come in increasing order.
    void revisar(int fila, const QString& donde, const QString& texto)
    {
        // Only a sheet cuts; a text file writes a text of any length.
        const bool cortado = m_cambios.formato == Formato::Hoja && texto.size() > kMaxCelda;
        if (!cortado && outsideWindows1252(texto).isEmpty())
            return;
        // The kept change records what the file will hold: the text, cut if needed, sent through
        // the code page and back, so lost characters show as "?".
        const QString aEscribir = cortado ? celda(texto) : texto;
        ++m_cambios.textos;
        // (an uncut text is here for its characters; a cut one may lose some too)
        m_cambios.caracteres = m_cambios.caracteres || !cortado || !outsideWindows1252(aEscribir).isEmpty();
        // (only those the question quotes are kept, whatever the list's length)
        if (m_cambios.cambios.size() < std::size_t(kCambiosMostrados))
            m_cambios.cambios.push_back({fila, donde, texto, fromWindows1252(toWindows1252(aEscribir)), cortado});
        // Row 0 texts (heading or closing) count in textos but not in filas: a changed customer
        // heading plus ten changed rows give textos 11, filas 10 and eight kept changes.
        if (fila > 0 && fila != m_ultimaFila)
            ++m_cambios.filas;
        m_ultimaFila = fila;
    }

    // Whether the file may take its place.
    bool aceptado(const Confirmar& confirmar) const { return m_cambios.textos == 0 || !confirmar || confirmar(m_cambios); }

private:
    // The summary handed to Confirmar and later read by pregunta.
    Cambios m_cambios;
    // Row of the last changed text; it starts at 0 so that row 1 counts.
    int m_ultimaFila = 0;
};

// A text as a message quotes it: at most 40 characters.
QString citado(const QString& t)
{
    // A 300-character text shows as its first 40 characters and "…".
    return QStringLiteral("«%1»").arg(t.size() > 40 ? t.left(40) + QStringLiteral("…") : t);
}

}  // namespace

QString Cambios::pregunta(const Origen& origen) const
{
    // The layout's first column supplies the value that names a row in the question.
    const Diseno& d = DisenoDe(origen.lista);
    QString t = formato == Formato::Hoja ? QStringLiteral("Una hoja de cálculo (.xls)") : QStringLiteral("Un archivo de texto (.txt)");
    t += QStringLiteral(" no puede guardar algunos textos de la lista tal como se ven");
    if (caracteres)
        t += QStringLiteral(": usa la página de códigos Windows-1252, que no tiene algunos de sus caracteres, y los escribe como \"?\"");
    // "(1 fila)" or "(2 filas)"; just a colon when only heading or closing texts change.
    t += filas > 0 ? QStringLiteral(" (%1 %2):").arg(filas).arg(filas == 1 ? QStringLiteral("fila") : QStringLiteral("filas"))
                   : QStringLiteral(":");
    ListItemsCollection& items = origen.vista->ListItems();
    for (const Cambio& c : cambios) {
        QString linea = QStringLiteral("\n- ");
        if (c.fila > 0) {
            // the row by its first column, as the list shows it
            const QString clave = c.fila <= items.Count() ? items.Item(c.fila)->cell(d.columnas.front().lista) : QString();
            linea += QStringLiteral("Fila %1 (%2 %3), %4: ").arg(c.fila).arg(d.columnas.front().titulo, citado(clave), c.donde);
        } else {
            linea += c.donde + QStringLiteral(": ");
        }
        // A cut text reports its length and the limit; an uncut one shows the text before and
        // after.
        linea += c.cortado ? QStringLiteral("%1 tiene %2 caracteres; se escribirían los primeros %3").arg(citado(c.texto)).arg(c.texto.size()).arg(kMaxCelda)
                           : QStringLiteral("%1 se escribiría %2").arg(citado(c.texto), citado(c.escrito));
        // A cut text that also lost characters adds what the cell will hold.
        if (c.cortado && c.escrito != celda(c.texto))
            linea += QStringLiteral(", como %1").arg(citado(c.escrito));
        t += linea + u'.';
    }
    // Changes beyond the kept ones are told as a count: 11 texts with 8 kept end with "y 3 textos
    // más".
    if (textos > int(cambios.size()))
        t += QStringLiteral("\n- y %1 textos más.").arg(textos - int(cambios.size()));
    return t + QStringLiteral("\n¿Desea exportarla de todos modos?");
}

void EscribirHoja(const QString& ruta, const Origen& origen, const Confirmar& confirmar)
{
    const Diseno& d = DisenoDe(origen.lista);
    ListItemsCollection& filas = origen.vista->ListItems();
    const int n = filas.Count();
    // Last data row on the sheet: customers start at row 7, so 65531 rows give 65537.
    const int ultima = d.primeraFila - 1 + n;
    // A closing line needs two more rows. The throw comes before OpenFile, so no temporary file
    // exists and an earlier file is untouched.
    if (ultima > 65536 || (!d.cierre.isEmpty() && ultima + 2 > 65536))
        throw RuntimeError(kDemasiadasFilas, QStringLiteral("La lista tiene %1 filas y una hoja de cálculo de este formato admite hasta "
                                                            "65536 filas en total: no se exportó.\nFiltre la lista o expórtela "
                                                            "como archivo de texto.")
                                                 .arg(n));

    Revision revision(Formato::Hoja);
    ExcelFile x;
    x.OpenFile(ruta);
    // The title and headings are fixed texts, so they are written without revision.
    x.EWriteString(3, 3, d.titulo);
    if (d.conCliente) {
        const QString cliente = QStringLiteral("Cliente: ") + origen.cliente;
        // Revised uncut, so a long customer line is reported as cut; celda then makes it fit.
        revision.revisar(0, QStringLiteral("El cliente del encabezado"), cliente);
        x.EWriteString(5, 2, celda(cliente));
    }
    for (const Columna& c : d.columnas)
        x.EWriteString(d.filaEncabezados, c.hoja, c.titulo);
    for (int i = 1; i <= n; ++i) {
        const ListItem* fila = filas.Item(i);
        for (const Columna& c : d.columnas) {
            const QString texto = fila->cell(c.lista);
            revision.revisar(i, c.titulo, texto);
            // List row i goes to sheet row primeraFila - 1 + i, so with primeraFila 7 the first
            // row lands on row 7.
            x.EWriteString(d.primeraFila - 1 + i, c.hoja, celda(texto));
        }
    }
    // The closing line leaves one empty row: three rows from row 7 end on row 9 and close on row
    // 11.
    if (!d.cierre.isEmpty()) {
        // The word goes in columnaCierre and the amount one column to the right.
        x.EWriteString(ultima + 2, d.columnaCierre, d.cierre);
        // The closing word is fixed; only the amount is revised.
        revision.revisar(0, QStringLiteral("El %1 del final").arg(d.cierre.toLower()), origen.saldo);
        x.EWriteString(ultima + 2, d.columnaCierre + 1, celda(origen.saldo));
    }
    // (refused: the file written so far goes, an earlier one stays)
    if (revision.aceptado(confirmar))
        x.CloseFile();
}

// No title or headings, one line per row, no row limit and no cutting.
void EscribirTexto(const QString& ruta, const Origen& origen, const Confirmar& confirmar)
{
    const Diseno& d = DisenoDe(origen.lista);
    ListItemsCollection& filas = origen.vista->ListItems();
    const int n = filas.Count();
    Revision revision(Formato::Texto);
    AtomicFile f(ruta);
    QString bloque;
    for (int i = 1; i <= n; ++i) {
        const ListItem* fila = filas.Item(i);
        bool primero = true;
        for (const Columna& c : d.columnas) {
            if (!primero)
                bloque += QLatin1Char(',');
            primero = false;
            const QString texto = fila->cell(c.lista);
            revision.revisar(i, c.titulo, texto);
            bloque += CampoTexto(texto);
        }
        bloque += QLatin1String("\r\n");
        // Written in blocks of 32K characters, each converted to the code page as it goes; an
        // empty list writes nothing, yet commit still gives an empty file.
        if (bloque.size() >= 32 * 1024) {
            f.write(toWindows1252(bloque));
            bloque.clear();
        }
    }
    if (!bloque.isEmpty())
        f.write(toWindows1252(bloque));
    // When not accepted, f goes out of scope uncommitted.
    if (revision.aceptado(confirmar))
        f.commit();
}

void Ejecutar(const Origen& origen, const DialogoGuardar& dialogo)
{
    QString ruta;
    for (;;) {
        // The dialog returns the chosen filter through this; it starts at 1 each time the dialog
        // is shown.
        int filtro = 1;
        ruta = dialogo(kTituloDialogo, kFiltroDialogo, filtro);
        // An empty path means cancelled: nothing is asked or written.
        if (ruta.isEmpty())
            return;
        ruta = ConExtension(ruta, filtro);
        // A new path needs no question; for an existing one, a No shows the dialog again.
        if (!QFileInfo::exists(ruta))
            break;
        if (MsgBox(QStringLiteral("\"%1\" ya existe.\nDesea reemplazarlo?").arg(ruta), vbYesNo) == vbYes)
            break;
    }
    // Text the format cannot hold is told before the file takes its place.
    const Confirmar confirmar = [&](const Cambios& cambios) {
        // The default button is No, so Enter keeps any earlier file.
        return MsgBox(cambios.pregunta(origen), vbQuestion | vbYesNo | vbDefaultButton2) == vbYes;
    };
    try {
        CursorOcupado ocupado;
        // After ConExtension the ending is ".xls" or ".txt", so anything not a sheet is text.
        if (FormatoDe(ruta) == Formato::Hoja)
            EscribirHoja(ruta, origen, confirmar);
        else
            EscribirTexto(ruta, origen, confirmar);
    } catch (const RuntimeError& e) {
        // Folder and access failures share one message. ErrNum::WriteUnconfirmed shows its own
        // description as a warning. Any other error, such as too many rows or a full disk, gets
        // the "No se pudo exportar la lista." prefix.
        if (e.Number() == ErrNum::FileAccess || e.Number() == ErrNum::PathNotFound)
            MsgBox(QStringLiteral("No es posible continuar.\nAsegúrese de que el archivo no está abierto ni protegido contra escritura."),
                   vbCritical);
        else if (e.Number() == ErrNum::WriteUnconfirmed)
            MsgBox(e.Description(), vbExclamation);
        else
            MsgBox(QStringLiteral("No se pudo exportar la lista.\n%1").arg(e.Description()), vbCritical);
    }
}

}
