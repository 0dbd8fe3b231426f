// The account window's three movement lists: the customer statement, the
// cash sales without customer and the cash sheet, their totals, and hiding
// the cash invoices of a statement.
//
// Each list reads only the rows of table Ventas it shows (by customer, or by
// date range) and only the columns it shows, in table order, on a worker
// thread while the windows go on.
#include "accounts/frmEstados.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include "core/Movimientos.h"
#include "button/BotonOrv.h"
#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"
#include "core/LeerFilas.h"
#include "ui/Ventanas.h"

using Cuentas::Tipo;

namespace {

frmBases& B()
{
    return frmBases::instance();
}

// The columns the lists read of a Ventas row, in this order.
enum Columna { kFecha, kHora, kTipo, kDescripcion, kTotal, kNumComp, kId, kColumnas };

// The rows of table Ventas that meet the conditions, in table order, with
// only the columns the lists show read (in the order of Columna), made into
// the rows of list lv by the makers of its parts (LeerColumnasEnPartes: a
// long table is read and its rows made in parts at once, on threads of their
// own, the windows going on meanwhile). The list is sorted once at the end,
// also after a failed read: it then holds the rows read before the failure,
// and the error is given back for the caller to show the window as far as it
// was read before throwing it.
std::exception_ptr LeerVentas(ListView* lv, const QList<Recordset::Condition>& condiciones, const HacerFilasDeParte& hacer)
{
    frmBases& b = B();
    const bool ordenada = lv->Sorted();
    lv->setSorted(false);
    std::exception_ptr error;
    try {
        LeerColumnasEnPartes(
            b.datVentas, condiciones,
            {&b.camVentFecha, &b.camVentHora, &b.camVentTipo, &b.camVentDescripcion, &b.camVentTotal, &b.camVentNumComp, &b.camVentId},
            hacer);
    } catch (...) {
        error = std::current_exception();
    }
    if (ordenada && !lv->Sorted())
        lv->setSorted(true);
    return error;
}

// Whether table Ventas holds no row at all.
bool VentasVacia()
{
    Recordset& rs = B().datVentas.Recordset();
    rs.MoveFirst();
    return rs.EOF();
}

// A Ventas row's texts as the lists show them, read from its stored bytes
// (the cells of LeerVentas, set with en()). A long list keeps a string only for what it shows: the texts that
// repeat from one row to the next (the day, its date key, the description)
// share one string, and every time of day shares the one string of that time;
// the texts of each row are made in strings kept from row to row.
class FilaVenta {
public:
    FilaVenta() : m_cero(m_escribir(0)) {}

    void en(const QByteArrayView* celdas) { m_c = celdas; }

    const QString& fecha()
    {
        const QByteArrayView v = m_c[kFecha];
        if (!m_hayFecha || v != m_fechaGuardada) {
            m_hayFecha = true;
            m_fechaGuardada = v.toByteArray();
            m_fecha = QString::fromUtf8(v);
            m_clave = Cuentas::ClaveFecha(m_fecha);
        }
        return m_fecha;
    }
    // "yyyy/mm/dd" of the date; empty when it is no date
    const QString& claveFecha()
    {
        fecha();
        return m_clave;
    }
    const QString& descripcion() { return m_descripcion(m_c[kDescripcion]); }

    const QString& hora()
    {
        const QByteArrayView v = m_c[kHora];
        int minuto = minutoDe(v);
        if (minuto < 0)
            minuto = minutoDe(Cuentas::HoraDe(QString::fromUtf8(v)).toLatin1());
        QString& h = m_horas[size_t(minuto)];
        if (h.isNull())
            h = QStringLiteral("%1:%2").arg(minuto / 60, 2, 10, QLatin1Char('0')).arg(minuto % 60, 2, 10, QLatin1Char('0'));
        return h;
    }

    Tipo tipo() { return Cuentas::TipoDe(m_c[kTipo]); }
    // The texts of every row (voucher number, amount, id) are written into one
    // string each, valid until the next row: the list keeps its own copy.
    const QString& numComp()
    {
        TextoGuardadoEn(m_c[kNumComp], m_numComp);
        return m_numComp;
    }
    const QString& id()
    {
        TextoGuardadoEn(m_c[kId], m_id);
        return m_id;
    }
    // the amount as amount text
    const QString& total()
    {
        m_escribir(m_c[kTotal], m_total);
        return m_total;
    }
    Cuentas::Celdas celdas(Tipo t) { return Cuentas::CeldasDe(t, m_c[kTotal], m_escribir, m_cero); }

private:
    // minutes of the day of a stored "HH:nn"; -1 when it is not exactly that
    static int minutoDe(QByteArrayView v)
    {
        auto d = [&](int i) { return v[i] >= '0' && v[i] <= '9' ? v[i] - '0' : -100; };
        if (v.size() != 5 || v[2] != ':')
            return -1;
        const int h = d(0) * 10 + d(1), m = d(3) * 10 + d(4);
        return h >= 0 && h <= 23 && m >= 0 && m <= 59 ? h * 60 + m : -1;
    }

    struct Repetido {
        QByteArray guardado;
        QString texto;
        bool hay = false;
        const QString& operator()(QByteArrayView v)
        {
            if (!hay || v != guardado) {
                hay = true;
                guardado = v.toByteArray();
                texto = QString::fromUtf8(v);
            }
            return texto;
        }
    };

    const QByteArrayView* m_c = nullptr;
    const EscritorImporte m_escribir;
    const QString m_cero;
    QByteArray m_fechaGuardada;
    QString m_fecha, m_clave;
    QString m_numComp, m_total, m_id;
    bool m_hayFecha = false;
    Repetido m_descripcion;
    std::vector<QString> m_horas = std::vector<QString>(24 * 60);
};

// The rows of one part of a list, made from Ventas rows in batches of
// prepared rows, each made in one piece with its cells (a row added cell by
// cell grows as it goes), on the part's thread; each batch is handed to the
// windows' thread, where the list adopts it. The first batch of the first
// part is the rows the list shows, so that a long read shows them as soon as
// they are read; the next ones grow (the list is laid out and painted again
// at each).
class FilasDeVentas : public FilasDeParte {
public:
    // alAgregar runs after each batch is in the list (the column widths that
    // depend on the number of rows, so that they do not change at the end).
    FilasDeVentas(ListView* lv, int parte, int partes, Entregar entregar, std::function<void()> alAgregar = {})
        : m_lv(lv), m_lote(parte == 0 ? size_t(std::max(1, FilasVisibles(lv->Height()) + 1)) : kLoteMayor),
          m_entregar(std::move(entregar)), m_alAgregar(std::move(alAgregar)), m_filas(*lv, parte, partes)
    {
    }

    void fila(const QByteArrayView* celdas) override
    {
        m_venta.en(celdas);
        hacerFila(m_venta);
    }
    void fin() override { volcar(); }

    // The row's colours are set on what this returns, before the next row.
    ListRows& agregar(const QString& tag, std::initializer_list<QStringView> celdas)
    {
        if (m_filas.size() >= m_lote)
            volcar();
        m_filas.add(celdas);
        if (!tag.isNull())
            m_filas.setTag(tag);
        return m_filas;
    }

protected:
    virtual void hacerFila(FilaVenta& venta) = 0;
    void entregar(Entrega e) { m_entregar(std::move(e)); }

private:
    static constexpr size_t kLote = 16384;
    static constexpr size_t kLoteMayor = 65536;

    void volcar()
    {
        if (m_filas.empty())
            return;
        auto lote = std::make_shared<ListRows>(std::move(m_filas));
        m_filas = lote->next();  // the blocks the batch keeps spare, for the next one
        // twice as many rows each time, up to a batch that still keeps the window answering
        m_lote = m_lote < kLote ? kLote : std::min(2 * m_lote, kLoteMayor);
        entregar([lv = m_lv, lote, alAgregar = m_alAgregar] {
            lv->AddRows(std::move(*lote));
            if (alAgregar)
                alAgregar();
        });
    }

    ListView* const m_lv;
    size_t m_lote;
    const Entregar m_entregar;
    const std::function<void()> m_alAgregar;
    ListRows m_filas;
    FilaVenta m_venta;
};

// A movement as a row of the statement or the cash sheet.
void AgregarMovimiento(FilasDeVentas& lotes, FilaVenta& f)
{
    const Tipo tipo = f.tipo();
    const QString& descripcion = f.descripcion();
    const Cuentas::Celdas c = f.celdas(tipo);
    ListRows& fila = lotes.agregar(Cuentas::TagCaja(tipo), {f.fecha(), f.hora(), descripcion, f.numComp(), c.debe, c.haber,
                                                      c.subtotal, f.id(), f.claveFecha()});
    const QColor colorDetalle = Cuentas::ColorDetalle(descripcion);
    if (colorDetalle.isValid())
        fila.setCellColor(2, colorDetalle);
    if (c.columnaColor)
        fila.setCellColor(c.columnaColor, c.color);
}

// The statement's rows: every movement.
class FilasDeEstado : public FilasDeVentas {
public:
    using FilasDeVentas::FilasDeVentas;

private:
    void hacerFila(FilaVenta& venta) override { AgregarMovimiento(*this, venta); }
};

// The cash sheet's rows: the movements from one date and time to another (a
// date that is no date leaves the row out).
class FilasDeCaja : public FilasDeVentas {
public:
    struct Limite {
        QString clave, hora;
    };
    FilasDeCaja(ListView* lv, int parte, int partes, Entregar entregar, Limite desde, Limite hasta)
        : FilasDeVentas(lv, parte, partes, std::move(entregar)), m_desde(std::move(desde)), m_hasta(std::move(hasta))
    {
    }

private:
    void hacerFila(FilaVenta& venta) override
    {
        const QString& clave = venta.claveFecha();
        if (clave.isEmpty() || clave < m_desde.clave || clave > m_hasta.clave)
            return;
        const QString& hora = venta.hora();
        if (clave == m_desde.clave && hora < m_desde.hora)
            return;
        if (clave == m_hasta.clave && hora > m_hasta.hora)
            return;
        AgregarMovimiento(*this, venta);
    }
    const Limite m_desde, m_hasta;
};

// The cash sales' rows, and their total summed as they are added, as
// CalcularTotalContado sums them, so that a long list has none left to sum
// once it is shown; each part's sum is added to the list's after its rows (a
// sum past the range is left to CalcularTotalContado, which refuses it as
// ever).
class FilasDeContado : public FilasDeVentas {
public:
    struct Total {
        long long centavos = 0;
        bool sumado = true;
    };
    FilasDeContado(ListView* lv, int parte, int partes, Entregar entregar, std::function<void()> alAgregar, Total& total)
        : FilasDeVentas(lv, parte, partes, std::move(entregar), std::move(alAgregar)), m_total(total)
    {
    }

    void fin() override
    {
        FilasDeVentas::fin();
        entregar([&total = m_total, parte = m_parte] {
            if (!total.sumado)
                return;
            try {
                total.centavos = parte.sumado ? SumarCentavos(total.centavos, parte.centavos) : 0;
                total.sumado = parte.sumado;
            } catch (const RuntimeError&) {
                total.sumado = false;
            }
        });
    }

private:
    void hacerFila(FilaVenta& venta) override
    {
        const Cuentas::Tipo tipo = venta.tipo();
        const QString& descripcion = venta.descripcion();
        const QString& importe = venta.total();
        ListRows& f = agregar(Cuentas::TagCaja(tipo),
                              {venta.fecha(), venta.hora(), descripcion, venta.numComp(), importe, venta.id(), venta.claveFecha()});
        if (descripcion.startsWith(QLatin1String("Devo")))
            f.setCellColor(2, m_violeta);
        if (m_parte.sumado) {
            try {
                m_parte.centavos = SumarCentavos(m_parte.centavos, Cuentas::SignoCaja(tipo) * CentavosGuardados(importe));
            } catch (const RuntimeError&) {
                m_parte.sumado = false;
            }
        }
    }

    Total& m_total;   // the list's (the windows' thread's)
    Total m_parte;    // this part's
    const QColor m_violeta{128, 0, 128};
};

}  // namespace

// ---- the customer statement ---------------------------------------------------------

void frmEstados::cmdAceptar_Click()
{
    lblSaldo1->setCaption(QStringLiteral("Saldo"));
    LVEstado->setVisible(true);
    LVCaja->setVisible(false);
    LVEstadoContado->setVisible(false);
    cmdCancelar_Click();
    if (LVClientes->ListItems().Count() == 0)
        return;
    // with no customer chosen the picker only closes
    ListItem* elegido = LVClientes->SelectedItem();
    if (!elegido)
        return;
    CargarEstado(elegido->SubItems(4), elegido->SubItems(1));
}

void frmEstados::CargarEstado(const QString& idCliente, const QString& nombre)
{
    CursorOcupado ocupado;
    mostrarLista(LVEstado, QStringLiteral("Saldo"));
    // a receipt being typed belongs to the statement it was begun on
    cerrarRecibo();
    lblCliente1->setVisible(true);
    lblCliente->setCaption(nombre);
    lblIdCliente->setCaption(idCliente);
    LVEstado->ListItems().Clear();
    if (VentasVacia())
        return;

    // While the rows are read the window shows the statement to come: its
    // title and commands (those that need rows once it has them), no balance
    // yet.
    lblTitulo->setCaption(QStringLiteral("Estado de cuenta"));
    ActivarExportar(true);
    cmdRecibo->setEnabled(true);
    for (BotonOrv* b : {cmdImprimir, cmdEliminar, cmdDevolucion})
        b->setEnabled(false);
    empezarLectura(LVEstado, 8);
    // the Subtotal column leaves room for the scroll bar of a list longer than it shows
    auto anchos = [this] {
        LVEstado->ColumnHeaders().Item(7)->setWidth(LVEstado->ListItems().Count() > FilasVisibles(LVEstado->Height()) ? 1060 : 1300);
    };
    anchos();
    const std::exception_ptr error = LeerVentas(LVEstado, {{QStringLiteral("idcliente"), Recordset::Condition::Equal, idCliente}},
                                                [&](int parte, int partes, const Entregar& entregar) {
                                                    return std::make_unique<FilasDeEstado>(LVEstado, parte, partes, entregar, anchos);
                                                });

    terminarLectura(LVEstado, 8, !error);
    CalcularSaldoEstado();
    const bool vacia = LVEstado->ListItems().Count() == 0;
    cmdImprimir->setEnabled(!vacia && !error);
    cmdEliminar->setEnabled(!vacia);
    cmdDevolucion->setEnabled(!vacia && !error);
    // (a statement not read whole is not where a return is made)
    if (error)
        DevolucionPendiente = false;
    if (!vacia) {
        if (DevolucionPendiente)
            cmdDevolucion_Click();
        DevolucionPendiente = false;
    }
    if (error)
        std::rethrow_exception(error);
}

// ---- the cash sales without customer --------------------------------------------------

ListView* frmEstados::ListaExportable()
{
    for (ListView* lv : {LVEstadoContado, LVEstado, LVCaja})
        if (lv->Visible())
            return lv;
    return nullptr;
}

QString frmEstados::ClienteExportable() const
{
    return lblCliente->Caption();
}

QString frmEstados::SaldoExportable() const
{
    return lblSaldo->Caption();
}

void frmEstados::cmdContado_Click()
{
    CursorOcupado ocupado;
    mostrarLista(LVEstadoContado, QStringLiteral("Total"));
    lblCliente->setCaption(QString());
    lblIdCliente->setCaption(QString());
    lblCliente1->setVisible(false);
    LVEstadoContado->ListItems().Clear();
    if (VentasVacia())
        return;

    // While the rows are read the window shows the list to come: its title
    // and commands (those that need rows once it has them), no total yet.
    lblTitulo->setCaption(QStringLiteral("Estado de cuenta - Ventas contado"));
    ActivarExportar(true);
    cmdRecibo->setEnabled(false);
    cerrarRecibo();
    for (BotonOrv* b : {cmdImprimir, cmdEliminar, cmdDevolucion})
        b->setEnabled(false);
    empezarLectura(LVEstadoContado, 6);
    // "Detalle" and "Subtotal" leave room for the scroll bar of a list longer than it shows
    auto anchos = [this] {
        ColumnHeadersCollection& c = LVEstadoContado->ColumnHeaders();
        if (LVEstadoContado->ListItems().Count() > FilasVisibles(LVEstadoContado->Height())) {
            c.Item(3)->setWidth(qMax(0, Width() - 4560));
            c.Item(5)->setWidth(1060);
        } else {
            c.Item(3)->setWidth(qMax(0, Width() - 4420));
            c.Item(5)->setWidth(1300);
        }
    };
    anchos();
    // most rows of the table are read: the disk is read ahead meanwhile
    B().LeerAdelantado(B().datVentas);
    FilasDeContado::Total total;
    const std::exception_ptr error = LeerVentas(LVEstadoContado,
                                                {{QStringLiteral("idcliente"), Recordset::Condition::Equal, QStringLiteral("0")}},
                                                [&](int parte, int partes, const Entregar& entregar) {
                                                    return std::make_unique<FilasDeContado>(LVEstadoContado, parte, partes,
                                                                                            entregar, anchos, total);
                                                });

    terminarLectura(LVEstadoContado, 6, !error);
    if (total.sumado)
        escribirSaldo(total.centavos);
    else
        CalcularTotalContado();
    const bool vacia = LVEstadoContado->ListItems().Count() == 0;
    cmdImprimir->setEnabled(!vacia && !error);
    cmdDevolucion->setEnabled(!vacia && !error);
    if (LVEstadoContado->SortKey() != 6)
        Form_Resize();
    if (error)
        std::rethrow_exception(error);
}

// ---- the cash sheet ----------------------------------------------------------------

void frmEstados::cmdVerCaja_Click()
{
    CursorOcupado ocupado;
    const QDate desde = DTPDesde->DateValue();
    const QDate hasta = DTPHasta->DateValue();
    const QString horaDesde = DTPDesde1->TimeValue().toString(QStringLiteral("HH:mm"));
    const QString horaHasta = DTPHasta1->TimeValue().toString(QStringLiteral("HH:mm"));
    if (desde > hasta) {
        MsgBox(QStringLiteral("La fecha inicial debe ser menor o igual a la fecha final."), vbInformation);
        DTPDesde->SetFocus();
        return;
    }
    if (desde == hasta && horaDesde > horaHasta) {
        MsgBox(QStringLiteral("La hora inicial debe ser menor o igual a la hora final."), vbInformation);
        DTPDesde1->SetFocus();
        return;
    }

    lblCliente->setCaption(QString());
    lblIdCliente->setCaption(QString());
    lblCliente1->setVisible(false);
    mostrarLista(LVCaja, QStringLiteral("Saldo"));
    cmdCancelar_Click();
    LVCaja->ListItems().Clear();
    if (VentasVacia())
        return;

    lblTitulo->setCaption(QStringLiteral("Estado de cuenta - Caja"));
    ActivarExportar(true);
    cmdRecibo->setEnabled(false);
    cerrarRecibo();
    for (BotonOrv* b : {cmdImprimir, cmdEliminar, cmdDevolucion})
        b->setEnabled(false);
    empezarLectura(LVCaja, 8);
    const QString claveDesde = desde.toString(QStringLiteral("yyyy/MM/dd"));
    const QString claveHasta = hasta.toString(QStringLiteral("yyyy/MM/dd"));
    const std::exception_ptr error = LeerVentas(LVCaja,
                                                {{QStringLiteral("fecha"), Recordset::Condition::AtLeast, claveDesde, true},
                                                 {QStringLiteral("fecha"), Recordset::Condition::AtMost, claveHasta, true}},
                                                [&](int parte, int partes, const Entregar& entregar) {
                                                    return std::make_unique<FilasDeCaja>(LVCaja, parte, partes, entregar,
                                                                                         FilasDeCaja::Limite{claveDesde, horaDesde},
                                                                                         FilasDeCaja::Limite{claveHasta, horaHasta});
                                                });

    terminarLectura(LVCaja, 8, !error);
    CalcularSaldoCaja();
    cmdImprimir->setEnabled(LVCaja->ListItems().Count() > 0 && !error);
    Form_Resize();
    if (error)
        std::rethrow_exception(error);
}

// ---- totals ------------------------------------------------------------------------

// One list shown, the others hidden, with the name of its total; "Ocultar
// contado" is for a statement read whole.
void frmEstados::mostrarLista(ListView* lv, const QString& rotulo)
{
    for (ListView* l : {LVEstado, LVEstadoContado, LVCaja})
        l->setVisible(l == lv);
    m_listaIncompleta = false;
    lblSaldo1->setCaption(rotulo);
    cmdEliminar->setCaption(QStringLiteral("Ocultar contado"));
}

// What every list shows while its rows are read, besides its title and
// commands: no total yet, and no sort mark, for the rows stand in table order
// until the last is in; a list sorted by the column of a later row would only
// be a guess.
void frmEstados::empezarLectura(ListView* lv, int columnaFecha)
{
    ponerIconoOrden(lv, columnaFecha, false);
    lblSaldo->setCaption(QString());
}

// Once the rows are in (sorted, also after a failed read): the sort mark, and
// a list not read whole says so in its title and in the name of its total
// (printing, exporting and returning from such a list are off: the commands
// enabled after it).
void frmEstados::terminarLectura(ListView* lv, int columnaFecha, bool completa)
{
    ponerIconoOrden(lv, columnaFecha);
    m_listaIncompleta = !completa;
    if (completa)
        return;
    lblTitulo->setCaption(lblTitulo->Caption() + QStringLiteral(" (lista incompleta)"));
    lblSaldo1->setCaption(lblSaldo1->Caption() + QStringLiteral(" parcial"));
    ActivarExportar(false);
}

void frmEstados::escribirSaldo(long long centavos)
{
    lblSaldo->setCaption(EscritorImporte()(centavos));
    lblSaldo1->setLeft(lblSaldo->Left() - lblSaldo1->Width() - 240);
}

// Sums are kept in whole cents, so that no rounding creeps in over long lists;
// a sum past the range of amounts is refused (SumarCentavos), never wrapped.
void frmEstados::CalcularSaldoEstado()
{
    long long suma = 0;
    const int n = LVEstado->ListItems().Count();
    for (int i = 1; i <= n; ++i)
        suma = SumarCentavos(suma, CentavosGuardados(LVEstado->ListItems().Item(i)->SubItems(6)));
    escribirSaldo(suma);
}

void frmEstados::CalcularTotalContado()
{
    // a cash return is money paid out, a credit note moves no cash
    long long suma = 0;
    const int n = LVEstadoContado->ListItems().Count();
    for (int i = 1; i <= n; ++i) {
        ListItem* it = LVEstadoContado->ListItems().Item(i);
        suma = SumarCentavos(suma, Cuentas::SignoCaja(Cuentas::TipoDe(it->Tag())) * CentavosGuardados(it->SubItems(4)));
    }
    escribirSaldo(suma);
}

void frmEstados::CalcularSaldoCaja()
{
    long long suma = 0;
    const int n = LVCaja->ListItems().Count();
    for (int i = 1; i <= n; ++i) {
        ListItem* it = LVCaja->ListItems().Item(i);
        suma = SumarCentavos(suma, Cuentas::SignoCaja(Cuentas::TipoDe(it->Tag())) * CentavosGuardados(it->SubItems(5)));
    }
    escribirSaldo(suma);
}

// ---- hiding and showing the cash invoices of a statement ---------------------------

void frmEstados::cmdEliminar_Click()
{
    if (cmdEliminar->Caption() == QLatin1String("Ocultar contado")) {
        if (MsgBox(QStringLiteral("Desea ocultar las Facturas Contado de la lista?"), vbYesNo | vbQuestion | vbDefaultButton1)
            == vbYes) {
            ListItemsCollection& filas = LVEstado->ListItems();
            filas.RemoveIf([](const ListItem& fila) {
                const QString detalle = fila.cell(2);
                return detalle.startsWith(QLatin1String("Devo")) || detalle.startsWith(QLatin1String("Factura contado"));
            });
            if (filas.Count() > 0) {
                filas.Item(1)->setSelected(true);
                filas.Item(1)->EnsureVisible();
            } else {
                txtCantidad->setVisible(false);
                cmdAgregar->setVisible(false);
                cmdImprimir->setEnabled(false);
                cmdDevolucion->setEnabled(false);
                cmdEliminar->setEnabled(false);
                cmdRecibo->setEnabled(false);
            }
            cmdEliminar->setCaption(QStringLiteral("Mostrar contado"));
        }
    } else {
        // the customer shown, whatever the picker was left on
        CargarEstado(lblIdCliente->Caption(), lblCliente->Caption());
    }
    Form_Resize();
}
