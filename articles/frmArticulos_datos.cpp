// The article window's list, category filter, editor, lookup combos and price
// fields.
#include "core/ArticulosCalculo.h"
#include "articles/frmArticulos.h"
#include "button/BotonOrv.h"
#include "data/Acto.h"
#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/Numbers.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Ocupado.h"
#include "ui/ComboTabla.h"
#include "ui/Controles.h"
#include "core/LeerFilas.h"
#include "ui/Ventanas.h"
#include "ui/CamposObligatorios.h"

#include <QSet>
#include <cmath>
#include <functional>

namespace {

// Runs the article window's data side. It loads the article list from the shared data store under
// a category filter and works out each row's amount cells from a VAT table read once per load. It
// shows the selected article in the editor and stores, changes or deletes articles. It keeps the
// lookup combos and their hidden id boxes in step, and normalises the price boxes as they gain and
// lose focus. State shared across methods: m_idMostrado (id of the article on show, empty when
// none), m_stockMostrado (its stock as shown), itmLista, and txtIdCategoriaFiltro (0 all, -1
// without category, otherwise a category id). The usual order is CargarArticulos, then the
// aspecto* look, then MostrarArticulo, which positions datArticulos on the shown id before saving
// or deleting.
const QColor kBlanco(255, 255, 255);
// The locked look; cmdNuevo_Click compares a combo's back colour with kBlanco to tell whether
// aspectoBloqueado emptied it.
const QColor kGris(0xC0, 0xC0, 0xC0);

// Every lookup, read and save in this file goes through this one shared frmBases instance.
frmBases& B() { return frmBases::instance(); }

// The lookup combos: "codigo - categoria", "codigo - tipo - porcentaje%",
// "codigo - nombre".
TablaCombo Categorias()
{
    frmBases& b = B();
    // An entry is built from the code and name fields, and the id comes from camCatId. IdElegido
    // and MostrarEntrada rely on this pair to map entries to ids.
    return {b.datCategorias, b.camCatId, EntradaDeCampos({&b.camCatCodigo, &b.camCatCategoria})};
}

TablaCombo TiposIva()
{
    frmBases& b = B();
    // Entries join code, type and percentage with " - " and end with "%", e.g. "1 - General -
    // 21%". CalcularPVenta reads the rate back out of that text.
    return {b.datIVA, b.camIVAId,
            EntradaDeCampos({&b.camIVACodigo, &b.camIVATipo, &b.camIVAPorcentaje}, QStringLiteral(" - "),
                            QStringLiteral("%"))};
}

TablaCombo Proveedores()
{
    frmBases& b = B();
    return {b.datProveedores, b.camProId, EntradaDeCampos({&b.camProCodigo, &b.camProNombre})};
}

// Sets the box to the id of the chosen entry; an entry no row has leaves it.
void IdElegido(TextBox* caja, const TablaCombo& tabla, const QString& entrada)
{
    // An empty id means no row gave this entry text, e.g. the fixed "Todas las categorías" entry,
    // so the box keeps its previous id.
    const QString id = IdDeEntrada(tabla, entrada);
    if (!id.isEmpty())
        caja->setText(id);
}

// Shows the entry of the row with that id; none leaves the combo as it is.
void MostrarEntrada(ComboBox* combo, const TablaCombo& tabla, const QString& id)
{
    // An empty entry means no row has the id, e.g. the deleted category 7 of the tests, so the
    // combo keeps whatever text it had.
    const QString entrada = EntradaDeId(tabla, id);
    if (!entrada.isEmpty())
        combo->setText(entrada);
}

}  // namespace

// The VAT types as the list load looks them up: id text and percentage, in
// stored order; a percentage that is no number is kept as unreadable.
struct TablaIva {
    // legible is false when the stored rate could not be read as a number; porcentaje then stays 0
    // and agregarArticulo never uses it.
    struct Fila {
        QString id;
        bool legible;
        double porcentaje;
    };
    std::vector<Fila> filas;
    // A linear search on the exact id text that returns the first match. Null means no VAT row has
    // the id, e.g. an article with VAT type 9. The pointer lives only as long as filas is not
    // changed.
    const Fila* buscar(const QString& id) const
    {
        for (const Fila& f : filas)
            if (f.id == id)
                return &f;
        return nullptr;
    }
};

// ---- amounts ---------------------------------------------------------------------

void frmArticulos::FormatearImporte(TextBox* caja, bool conMoneda)
{
    ::FormatearImporte(*caja, conMoneda);
}

// The filter box is read as a number and rounded: 0 lists all, -1 lists articles without a valid
// category, any other value is a category id. long long keeps ids above 32767 usable, e.g. 70001.
long long frmArticulos::filtroActual() const
{
    return std::llround(Val(txtIdCategoriaFiltro->Text()));
}

// ---- looks of the editor -------------------------------------------------------------

void frmArticulos::pintarCombo(ComboBox* combo, bool activo)
{
    // Inactive combos are greyed and disabled together, so a grey combo is also one the user
    // cannot open.
    combo->setBackColor(activo ? kBlanco : kGris);
    combo->setEnabled(activo);
}

// The look for an empty table: every editor box is emptied, greyed and disabled, and the hidden
// ids are cleared. Only Nuevo and Actualizar stay usable, so nothing can be saved, deleted or
// searched without a row.
void frmArticulos::aspectoBloqueado()
{
    for (TextBox* t : {txtCodigo, txtCodBarras1, txtNombre, txtDescripcion, txtUnidad, txtPCompra, txtPVenta,
                       txtSubtotal, txtStock}) {
        t->setText(QString());
        t->setBackColor(kGris);
        t->setEnabled(false);
    }
    for (ComboBox* c : {cboxCategoria, cboxTipoIVA, cboxProveedor})
        pintarCombo(c, false);
    for (TextBox* t : {txtIdCategoria, txtIdTipoIVA, txtIdProveedor})
        t->setText(QString());
    cmdNuevo->setEnabled(true);
    cmdActualizar->setEnabled(true);
    cmdGuardar->setEnabled(false);
    cmdEliminar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    cmdBuscar->setEnabled(false);
    cmdImprimir->setEnabled(false);
}

// The look for browsing: boxes are emptied and made white and editable, every button but Cancelar
// is on, and the filter combo is usable again.
void frmArticulos::aspectoNavegacion()
{
    for (TextBox* t : {txtCodigo, txtCodBarras1, txtNombre, txtDescripcion, txtUnidad, txtPCompra, txtPVenta,
                       txtSubtotal, txtStock}) {
        t->setText(QString());
        t->setBackColor(kBlanco);
        // The sale price is never typed; CalcularPVenta derives it from the subtotal and the VAT
        // combo.
        t->setEnabled(t != txtPVenta);
    }
    for (ComboBox* c : {cboxCategoria, cboxTipoIVA, cboxProveedor})
        pintarCombo(c, true);
    for (TextBox* t : {txtIdCategoria, txtIdTipoIVA, txtIdProveedor})
        t->setText(QString());
    pintarCombo(cboxFiltrarCategoria, true);
    for (BotonOrv* b : {cmdNuevo, cmdGuardar, cmdEliminar, cmdActualizar, cmdBuscar, cmdImprimir})
        b->setEnabled(true);
    cmdCancelar->setEnabled(false);
}

// ---- list and filter -------------------------------------------------------------------

void frmArticulos::LimpiarIconos()
{
    ::LimpiarIconos(*LVArticulos);
}

// The columns of an article row as the list reads them, in this order, and
// their texts, written anew for each row (into the same strings: nothing is
// allocated for them while the list is read).
enum ColumnaLeida { cCodigo, cNombre, cStock, cPCompra, cSubtotal, cIdTipoIva, cId, cIdCategoria, cColumnas };
// One set of strings reused for every row read. leer copies column k's stored bytes into texto[k],
// and operator[] reads them back by column name.
struct CeldasLeidas {
    QString texto[cColumnas];
    Articulos::CeldasPrecio precio;  // the amount cells worked out from them
    void leer(const QByteArrayView* c, ColumnaLeida k) { TextoGuardadoEn(c[k], texto[k]); }
    const QString& operator[](ColumnaLeida k) const { return texto[k]; }
};

// Reads the whole list into filas inside the try and touches the window only after the read
// succeeds. On success it clears the list and the shown-article state, then either locks the
// editor (empty table) or adds the rows and shows the top one. The callers check the row count
// afterwards, because a filter matching nothing still takes the browsing path with an empty list.
void frmArticulos::CargarArticulos(long long filtro)
{
    CursorOcupado ocupado;
    // Counted on every call, including loads that fail below.
    ++m_cargas;
    frmBases& b = B();
    // Everything is read first: a load that fails (a lock held too long, a
    // damaged page) says so and leaves the list as it was.
    bool vacia = true;
    // Rows are built off screen and handed over in one batch at the AddRows call, so a failed read
    // never leaves a half-filled list.
    ListRows filas(*LVArticulos);
    try {
        // Whether the table has a row: the first row read, not a count of them all.
        Recordset& articulos = b.datArticulos.Recordset();
        articulos.MoveFirst();
        // vacia is about the whole table, not the filtered rows: a table with rows but none in the
        // filter is not empty here.
        vacia = articulos.EOF();
        if (!vacia) {
            // The lookups read once per load; an empty table is a failed lookup.
            TablaIva iva;
            NumberRegion region;
            // A missing decimal setting falls back to "."; actualizarFilaLista, CalcularPVenta and
            // salirPrecio apply the same rule.
            region.decimal = b.Reg_Decimal.isEmpty() ? QStringLiteral(".") : b.Reg_Decimal;
            LeerFilas(b.datIVA, [&] {
                TablaIva::Fila f{b.camIVAId.Text(), true, 0};
                try {
                    // A rate left empty in the options window is 0 %.
                    const QString porcentaje = b.camIVAPorcentaje.Text();
                    // For example "21" gives 21. "abc" throws, so that row is kept as unreadable
                    // instead of stopping the load.
                    f.porcentaje = porcentaje.isEmpty() ? 0 : CDbl(porcentaje, region);
                } catch (const RuntimeError&) {
                    f.legible = false;
                }
                // Every VAT row is kept, readable or not, and returning true lets LeerFilas read
                // on.
                iva.filas.push_back(f);
                return true;
            });
            QSet<QString> categorias;
            // The known category ids are needed only for "Sin categoría" (-1), where an article
            // counts as uncategorised when its category id is none of them.
            if (filtro == -1) {
                LeerFilas(b.datCategorias, [&] {
                    categorias.insert(b.camCatId.Text());
                    return true;
                });
            }
            // Only the columns the list shows (and the category the filter
            // asks for), from the stored bytes: not every column of every row.
            CeldasLeidas celdas;
            articulos.readColumns(
                {b.camArtCodigo.DataField(), b.camArtNombre.DataField(), b.camArtStock.DataField(),
                 b.camArtPCompra.DataField(), b.camArtSubtotal.DataField(), b.camArtIdTipoIVA.DataField(),
                 b.camArtId.DataField(), b.camArtIdCategoria1.DataField()},
                [&](const QByteArrayView* c) {
                    // Filter 0 lists every row without looking at its category. Any other filter
                    // reads only the category cell first, so a skipped row costs one cell.
                    if (filtro != 0) {
                        celdas.leer(c, cIdCategoria);
                        // Numeric comparison: filter 2 matches a stored "2".
                        bool listar = Val(celdas[cIdCategoria]) == double(filtro);
                        // Under -1, a row is also listed when its category text is no existing id,
                        // e.g. an empty cell or 7 after category 7 is gone.
                        if (!listar && filtro == -1)
                            listar = !categorias.contains(celdas[cIdCategoria]);
                        if (!listar)
                            return;
                    }
                    // All columns are read, the category again too, so celdas holds the full row
                    // for agregarArticulo.
                    for (int k = 0; k < cColumnas; ++k)
                        celdas.leer(c, ColumnaLeida(k));
                    agregarArticulo(filas, celdas, iva);
                });
        }
    } catch (const RuntimeError& e) {
        // After the message, the return leaves the previous list, selection and shown article
        // untouched.
        AvisarCargaFallida(e, QStringLiteral("artículos"));
        return;
    }

    // Cleared only now that the read succeeded; itmLista is reset because the items it could point
    // to are gone.
    LVArticulos->ListItems().Clear();
    itmLista = nullptr;
    m_idMostrado.clear();
    m_stockMostrado.clear();
    if (vacia) {
        // An empty table also greys the filter combo, since there is nothing to filter.
        aspectoBloqueado();
        pintarCombo(cboxFiltrarCategoria, false);
    } else {
        aspectoNavegacion();
        // The batch is added between BeginUpdate and EndUpdate.
        LVArticulos->BeginUpdate();
        LVArticulos->AddRows(std::move(filas));
        LVArticulos->EndUpdate();
        // The row at the top of the list, in the order it shows, not the
        // first one read.
        if (LVArticulos->ListItems().Count() > 0)
            LVArticulos->setSelectedItem(LVArticulos->ListItems().Item(1));
        // Export is turned on only after a load that found rows.
        ActivarExportar(true);
        // Fills the editor from the row just selected; when the list came out empty there is no
        // selection and MostrarArticulo returns at once.
        MostrarArticulo();
    }
    // Redrawn after every load so the header keeps showing the current sort column and direction.
    MostrarIconoOrden(*LVArticulos);
}

// Builds one list row from the read cells and the VAT table. CeldasDeArticuloEn writes the
// formatted amounts into celdas.precio. With an unknown VAT id it gets a null rate; the tests show
// the sale price as "$ 0,00" and the VAT column as minus the subtotal in that case.
void frmArticulos::agregarArticulo(ListRows& filas, CeldasLeidas& celdas, const TablaIva& iva)
{
    frmBases& b = B();
    // A VAT percentage that cannot be read leaves the amount cells empty; the
    // row and the rows after it are still listed.
    Articulos::CeldasPrecio& c = celdas.precio;
    bool escritas = false;
    const TablaIva::Fila* tipo = iva.buscar(celdas[cIdTipoIva]);
    // A known and readable rate, or no VAT row at all, is computed. A known but unreadable rate
    // skips straight to empty cells.
    if (!tipo || tipo->legible) {
        try {
            Articulos::CeldasDeArticuloEn(celdas[cPCompra], celdas[cSubtotal], tipo ? &tipo->porcentaje : nullptr,
                                          b.Reg_Decimal, b.Reg_Moneda, c);
            escritas = true;
        } catch (const RuntimeError&) {
        }
    }
    // celdas.precio is shared by every row, so without this reset a failed row would show the
    // previous row's amounts.
    if (!escritas)
        c = {};
    // Column order: code, name, stock, purchase, subtotal, VAT, sale. The article id goes in
    // subitem 7 and the category id in subitem 8, which MostrarArticulo and the filter tests read
    // back.
    filas.add({celdas[cCodigo], celdas[cNombre], celdas[cStock], c.pcompra, c.subtotal, c.iva, c.venta, celdas[cId],
               celdas[cIdCategoria]});
    // The stock cell's colour comes from ColorStock; the tests show 0 green, a negative stock red
    // and 12 blue.
    filas.setCellColor(2, Articulos::ColorStock(celdas[cStock]));
}

// Fixed layout that cboxFiltrarCategoria_Click depends on: index 0 "Todas las categorías", then
// "Sin categoría", then one entry per category, with "Agregar nueva categoría" last. If the
// category read fails, only the three fixed entries remain.
void frmArticulos::LlenarFiltroCategorias()
{
    cboxFiltrarCategoria->Clear();
    cboxFiltrarCategoria->AddItem(QStringLiteral("Todas las categorías"));
    cboxFiltrarCategoria->AddItem(QStringLiteral("Sin categoría"));
    try {
        AgregarEntradas(*cboxFiltrarCategoria, Categorias());
    } catch (const RuntimeError&) {
    }
    cboxFiltrarCategoria->AddItem(QStringLiteral("Agregar nueva categoría"));
}

// Turns the chosen entry into a filter id in txtIdCategoriaFiltro and reloads. A category entry
// gives its id, index 0 gives "0" and "Sin categoría" gives "-1". The last entry instead opens the
// quick category panel with the list and controls disabled, and the reload keeps the previous
// filter.
void frmArticulos::cboxFiltrarCategoria_Click()
{
    const int indice = cboxFiltrarCategoria->ListIndex();
    const QString texto = cboxFiltrarCategoria->Text();
    if (indice != 0 && texto != QStringLiteral("Agregar nueva categoría") && texto != QStringLiteral("Sin categoría")) {
        // An entry that matches no row leaves the previous filter id in place.
        IdElegido(txtIdCategoriaFiltro, Categorias(), texto);
    } else if (indice == 0) {
        txtIdCategoriaFiltro->setText(QStringLiteral("0"));
    } else if (texto == QStringLiteral("Sin categoría")) {
        txtIdCategoriaFiltro->setText(QStringLiteral("-1"));
    } else {
        txtCatCodigo->setText(QString());
        txtCatCategoria->setText(QString());
        picNuevaCategoria->setVisible(true);
        picNuevaCategoria->raise();
        LVArticulos->setEnabled(false);
        frControles->setEnabled(false);
        txtCatCodigo->SetFocus();
    }
    // The reload runs for every choice, including the panel case.
    CargarArticulos(filtroActual());
    // A filter with no matching rows ends in the locked look, but the filter combo is left usable
    // so another category can be chosen.
    if (LVArticulos->ListItems().Count() == 0)
        aspectoBloqueado();
}

// Reloads with the current filter. When the result is empty the editor locks, but the filter combo
// is turned back on, which also covers the empty-table case where CargarArticulos greyed it.
void frmArticulos::cmdActualizar_Click()
{
    CargarArticulos(filtroActual());
    if (LVArticulos->ListItems().Count() == 0) {
        aspectoBloqueado();
        pintarCombo(cboxFiltrarCategoria, true);
    }
}

void frmArticulos::LVArticulos_ColumnClick(int columnIndex)
{
    OrdenarColumna(*LVArticulos, columnIndex);
}

void frmArticulos::LVArticulos_ItemClick(ListItem*)
{
    MostrarArticulo();
}

// Delete in the list with at least one row asks through cmdEliminar_Click, like the button.
void frmArticulos::LVArticulos_KeyDown(int keyCode, int)
{
    if (keyCode == vbKeyDelete && LVArticulos->ListItems().Count() >= 1)
        cmdEliminar_Click();
}

// ---- editor ----------------------------------------------------------------------------

void frmArticulos::MostrarArticulo()
{
    // With no selection the editor keeps what it shows.
    ListItem* sel = LVArticulos->SelectedItem();
    if (!sel)
        return;
    frmBases& b = B();
    try {
        // Subitem 7 holds the article id written by agregarArticulo or cmdGuardar_Click.
        const QString id = sel->SubItems(7);
        // Cleared before positioning: if SituarEnId fails or a read throws, no article counts as
        // shown, so save and delete do nothing.
        m_idMostrado.clear();
        if (!SituarEnId(b.datArticulos, id))
            return;
        m_idMostrado = id;

        txtCodigo->setText(b.camArtCodigo.Text());
        txtCodBarras1->setText(b.camArtCodBarras1.Text());
        txtNombre->setText(b.camArtNombre.Text());
        txtDescripcion->setText(b.camArtDescripcion.Text());
        txtUnidad->setText(b.camArtUnidad.Text());
        txtIdCategoria->setText(b.camArtIdCategoria1.Text());
        const QString pcompra = b.camArtPCompra.Text();
        const QString subtotal = b.camArtSubtotal.Text();
        const QString idIva = b.camArtIdTipoIVA.Text();
        const QString idProveedor = b.camArtIdProveedores.Text();
        const QString stock = b.camArtStock.Text();
        const QString stockMin = b.camArtStockMin.Text();

        // LlenarCategorias may overwrite txtIdCategoria with the filter's id when a filter is set,
        // so under a filter the editor shows the filter's category, not the stored one.
        LlenarCategorias();
        if (cboxCategoria->ListCount() > 0)
            MostrarEntrada(cboxCategoria, Categorias(), txtIdCategoria->Text());

        txtPCompra->setText(pcompra);
        // Amounts are shown formatted with the currency, e.g. stored "20" shows "$ 20,00".
        FormatearImporte(txtPCompra, true);
        txtSubtotal->setText(subtotal);
        FormatearImporte(txtSubtotal, true);

        txtIdTipoIVA->setText(idIva);
        LlenarTiposIVA();
        if (cboxTipoIVA->ListCount() > 0)
            MostrarEntrada(cboxTipoIVA, TiposIva(), idIva);
        // Run after the VAT combo shows the article's type, because the sale price is derived from
        // the combo's text.
        CalcularPVenta();

        txtIdProveedor->setText(idProveedor);
        LlenarProveedores();
        if (cboxProveedor->ListCount() > 0)
            MostrarEntrada(cboxProveedor, Proveedores(), idProveedor);

        txtStock->setText(stock);
        // Kept so valoresDelArticulo can tell whether the user changed the stock.
        m_stockMostrado = stock;
        txtStockMin->setText(stockMin);
    } catch (const RuntimeError&) {
        // The show ends here; the boxes written so far keep their new text.
    }
}

// AddNew comes first. The entry then empties the text boxes, puts "0" in the amounts and stock,
// refills any combo that the locked look emptied, and disables the list and filter. cmdNuevo's
// disabled state is how cmdGuardar_Click knows an entry is new.
void frmArticulos::cmdNuevo_Click()
{
    // The new row is begun first: when the data store refuses it, nothing
    // has changed on screen.
    try {
        B().datArticulos.Recordset().AddNew();
    } catch (const RuntimeError& e) {
        MsgBox(TextoNoSePudo(e, QStringLiteral("comenzar el ingreso del artículo")), vbCritical);
        return;
    }
    // During an entry no stored article is on show, so nothing can be changed or deleted by it.
    m_idMostrado.clear();

    for (TextBox* t : {txtCodigo, txtCodBarras1, txtNombre, txtDescripcion, txtUnidad}) {
        t->setText(QString());
        t->setBackColor(kBlanco);
        t->setEnabled(true);
    }
    cboxCategoria->setEnabled(true);
    // Only a grey combo was emptied by aspectoBloqueado; a white one keeps its list and the
    // current choice.
    if (cboxCategoria->BackColor() != kBlanco)
        LlenarCategorias();
    cboxCategoria->setBackColor(kBlanco);

    for (TextBox* t : {txtPCompra, txtSubtotal}) {
        t->setText(QStringLiteral("0"));
        t->setBackColor(kBlanco);
        t->setEnabled(true);
        FormatearImporte(t, true);
    }

    cboxTipoIVA->setEnabled(true);
    if (cboxTipoIVA->BackColor() != kBlanco) {
        LlenarTiposIVA();
        // A refilled VAT combo takes its first type; the tests then see "1 - General - 21%" and id
        // "1".
        if (cboxTipoIVA->ListCount() > 0)
            cboxTipoIVA->setListIndex(0);
    }
    cboxTipoIVA->setBackColor(kBlanco);

    txtPVenta->setText(QString());
    txtPVenta->setBackColor(kBlanco);
    // The sale price stays derived and not editable.
    txtPVenta->setEnabled(false);

    cboxProveedor->setEnabled(true);
    if (cboxProveedor->BackColor() != kBlanco)
        LlenarProveedores();
    cboxProveedor->setBackColor(kBlanco);

    txtStock->setText(QStringLiteral("0"));
    txtStock->setBackColor(kBlanco);
    txtStock->setEnabled(true);
    // With subtotal 0 this gives "$ 0,00".
    CalcularPVenta();
    txtAux->setText(QString());

    cmdNuevo->setEnabled(false);
    cmdGuardar->setEnabled(true);
    cmdEliminar->setEnabled(false);
    cmdActualizar->setEnabled(false);
    cmdCancelar->setEnabled(true);
    // The filter and the list are locked so the selection cannot change while the entry is open.
    pintarCombo(cboxFiltrarCategoria, false);
    LVArticulos->setEnabled(false);
    txtCodigo->SetFocus();
}

// Checks the typed code and name against every stored article without regard to letter case.
// excluirMostrado skips the row being changed, so it does not clash with itself. A row matching
// the code reports the code, even if its name matches too. It shows the message, focuses the box
// at fault and returns true on a clash.
bool frmArticulos::hayDuplicado(bool excluirMostrado)
{
    // Against the whole table, not only the rows the filter shows.
    frmBases& b = B();
    // Both sides are lowered, so "ARROZ" clashes with "Arroz".
    const QString codigo = txtCodigo->Text().toLower();
    const QString nombre = txtNombre->Text().toLower();
    int choque = 0;  // 1 code, 2 name
    LeerFilas(b.datArticulos, [&] {
        if (excluirMostrado && b.camArtId.Text() == m_idMostrado)
            return true;
        if (b.camArtCodigo.Text().toLower() == codigo)
            choque = 1;
        else if (b.camArtNombre.Text().toLower() == nombre)
            choque = 2;
        // The callback returns false once a clash is recorded.
        return choque == 0;
    });
    if (choque == 1) {
        MsgBox(QStringLiteral("El código ingresado ya existe en la base de datos."), vbInformation);
        txtCodigo->SetFocus();
    } else if (choque == 2) {
        MsgBox(QStringLiteral("El nombre del artículo ya existe en la base de datos."), vbInformation);
        txtNombre->SetFocus();
    }
    return choque != 0;
}

// Copies the editor's boxes into a list row. The VAT column is sale minus subtotal, e.g. 96,80 -
// 80,00 = 16,80, formatted through txtAux. The id in subitem 7 is not written here; the callers
// set or already have it.
void frmArticulos::actualizarFilaLista(ListItem* it)
{
    frmBases& b = B();
    it->setText(txtCodigo->Text());
    it->setSubItems(1, txtNombre->Text());
    it->setSubItems(2, txtStock->Text());
    it->ListSubItems(2).setForeColor(Articulos::ColorStock(txtStock->Text()));
    it->setSubItems(3, txtPCompra->Text());
    it->setSubItems(4, txtSubtotal->Text());
    NumberRegion region;
    region.decimal = b.Reg_Decimal.isEmpty() ? QStringLiteral(".") : b.Reg_Decimal;
    const double iva = ValImporte(txtPVenta->Text(), b.Reg_Moneda)
                       - ValImporte(txtSubtotal->Text(), b.Reg_Moneda);
    // txtAux is used only to get the same currency formatting as the other amount boxes.
    txtAux->setText(CStr(iva, region));
    FormatearImporte(txtAux, true);
    it->setSubItems(5, txtAux->Text());
    it->setSubItems(6, txtPVenta->Text());
    it->setSubItems(8, txtIdCategoria->Text());
}

// Pairs each article field with its value. Prices are stored without the currency by
// TextoPrecioGuardado; the tests show "$ 50,50" stored as "50,5" and "$ 80,00" as "80". The
// minimum stock is not among these fields, so the editor never writes it.
Valores frmArticulos::valoresDelArticulo(bool nuevo)
{
    frmBases& b = B();
    Valores v{
        {&b.camArtCodigo, txtCodigo->Text()},
        {&b.camArtCodBarras1, txtCodBarras1->Text()},
        {&b.camArtNombre, txtNombre->Text()},
        {&b.camArtDescripcion, txtDescripcion->Text()},
        {&b.camArtUnidad, txtUnidad->Text()},
        {&b.camArtIdCategoria1, txtIdCategoria->Text()},
        {&b.camArtPCompra, TextoPrecioGuardado(txtPCompra->Text(), b.Reg_Moneda)},
        {&b.camArtSubtotal, TextoPrecioGuardado(txtSubtotal->Text(), b.Reg_Moneda)},
        {&b.camArtIdTipoIVA, txtIdTipoIVA->Text()},
        {&b.camArtIdProveedores, txtIdProveedor->Text()},
    };
    // The stock is written only when the user changed it: otherwise a sale
    // made meanwhile (from this or another copy) keeps its stock change.
    if (nuevo || txtStock->Text() != m_stockMostrado)
        v.emplace_back(&b.camArtStock, txtStock->Text());
    // Holds ten pairs, plus the stock when it is written.
    return v;
}

// Tells a new entry from a change by cmdNuevo's state. A change asks for confirmation, checks
// duplicates apart from itself, stores by id and reshows the article. A new article checks
// duplicates against all rows and stores with an empty id. After a success it appends the row, or
// reloads when the list was empty, and then begins the next entry.
void frmArticulos::cmdGuardar_Click()
{
    const bool nuevo = !cmdNuevo->Enabled();
    // A change needs an article on show; with none there is nothing to change.
    if (!nuevo && m_idMostrado.isEmpty())
        return;
    // Only code and name are required; the tests show blanks such as "  " pass.
    if (!CamposLlenos({{txtCodigo, "Código"}, {txtNombre, "Nombre"}}))
        return;

    frmBases& b = B();
    const QString acto = QStringLiteral("se guardó el artículo");
    if (!nuevo) {
        if (MsgBox(QStringLiteral("Está seguro de querer modificar los datos del artículo seleccionado?"),
                   vbYesNo | vbQuestion | vbDefaultButton2) == vbNo)
            return;
        // Copied because MostrarArticulo clears and rewrites m_idMostrado.
        const QString id = m_idMostrado;
        if (hayDuplicado(true))
            return;
        const Resultado r = GuardarFila(b.datArticulos, id, valoresDelArticulo(false));
        if (!r.Guardado())
            MsgBox(r.Texto(acto), vbCritical);
        // Any other outcome reshows the article, so the editor shows what the store holds.
        if (r.estado() == Resultado::NoHecho)
            return;  // the typed values stay for another try
        // shown again from the file first, so the row shows the stored stock
        MostrarArticulo();
        // The row is updated only if the selection is still the saved article.
        if (ListItem* sel = LVArticulos->SelectedItem(); sel && sel->SubItems(7) == id)
            actualizarFilaLista(sel);
        return;
    }

    // A new article.
    if (hayDuplicado(false))
        return;
    const Resultado r = GuardarFila(b.datArticulos, QString(), valoresDelArticulo(true));
    if (r.estado() == Resultado::NoHecho) {
        // The entry goes on for another try.
        MsgBox(r.Texto(acto), vbCritical);
        txtCodigo->SetFocus();
        return;
    }
    // Incierto means the store may or may not hold the row. The reload shows which, and a fresh
    // entry is begun.
    if (r.estado() == Resultado::Incierto) {
        // The list shows whether the article is stored; a new entry begins.
        MsgBox(r.Texto(acto), vbCritical);
        CargarArticulos(filtroActual());
        cmdNuevo_Click();
        return;
    }

    // An empty list goes through a full reload, so the locked or empty state is replaced by the
    // stored rows.
    if (LVArticulos->ListItems().Count() == 0) {
        CargarArticulos(filtroActual());
    } else {
        // Appended at the end with the new row's id, so later clicks and deletes find it.
        itmLista = LVArticulos->ListItems().Add(txtCodigo->Text());
        itmLista->setSubItems(7, r.id);
        actualizarFilaLista(itmLista);
        // The buttons return to browsing before cmdNuevo_Click below switches them into an entry
        // again.
        for (BotonOrv* btn : {cmdNuevo, cmdGuardar, cmdEliminar, cmdActualizar, cmdBuscar, cmdImprimir})
            btn->setEnabled(true);
        cmdCancelar->setEnabled(false);
        // Items are numbered from 1, so Count() is the last row.
        ListItem* ultimo = LVArticulos->ListItems().Item(LVArticulos->ListItems().Count());
        ultimo->setSelected(true);
        ultimo->EnsureVisible();
    }
    // The next new article is begun at once.
    cmdNuevo_Click();
}

// Asks first, then deletes the shown article by id. A reload follows unless nothing was done, so
// Incierto also ends with a list showing the store's state. Focus goes back to the list when it is
// usable.
void frmArticulos::cmdEliminar_Click()
{
    // With no article on show there is no row to delete.
    if (m_idMostrado.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Está seguro de querer eliminar los datos del artículo seleccionado?"),
               vbYesNo | vbQuestion | vbDefaultButton2) == vbYes) {
        const Resultado r = EliminarFila(B().datArticulos, m_idMostrado);
        if (!r.Guardado())
            MsgBox(r.Texto(QStringLiteral("se eliminó el artículo")), vbCritical);
        if (r.estado() != Resultado::NoHecho)
            CargarArticulos(filtroActual());
    }
    if (LVArticulos->Enabled())
        LVArticulos->SetFocus();
}

void frmArticulos::cmdCancelar_Click()
{
    // Nothing of the entry is stored: the begun row is dropped.
    try {
        // Errors are ignored, so Cancelar still restores the window when no row is pending.
        B().datArticulos.Recordset().CancelUpdate();
    } catch (const RuntimeError&) {
    }
    // Re-enabled before the reload; the reload rebuilds the editor and the buttons through the
    // aspecto* functions.
    LVArticulos->setEnabled(true);
    CargarArticulos(filtroActual());
}

// ---- lookup combos -----------------------------------------------------------------------

void frmArticulos::LlenarCategorias()
{
    // If the read fails the combo stays empty and the filter is not copied.
    cboxCategoria->Clear();
    try {
        LlenarCombo(*cboxCategoria, Categorias());
    } catch (const RuntimeError&) {
        return;
    }
    // With a filter set, the editor takes the filter's id and text. Filter 2 gives "2" and "2 -
    // Limpieza". Filter -1 gives "-1" with a text that is no entry, so ListIndex is -1 in the
    // tests. New articles under a filter get its category this way.
    if (Val(txtIdCategoriaFiltro->Text()) != 0) {
        txtIdCategoria->setText(txtIdCategoriaFiltro->Text());
        cboxCategoria->setText(cboxFiltrarCategoria->Text());
    }
}

void frmArticulos::LlenarTiposIVA()
{
    cboxTipoIVA->Clear();
    try {
        // A failed read leaves the combo empty; CalcularPVenta then reads the rate from whatever
        // text it has.
        LlenarCombo(*cboxTipoIVA, TiposIva());
    } catch (const RuntimeError&) {
    }
}

void frmArticulos::LlenarProveedores()
{
    cboxProveedor->Clear();
    try {
        LlenarCombo(*cboxProveedor, Proveedores());
    } catch (const RuntimeError&) {
    }
}

void frmArticulos::cboxCategoria_Click()
{
    // Each lookup combo keeps its hidden id box in step through IdElegido; an unmatched text
    // leaves the old id.
    IdElegido(txtIdCategoria, Categorias(), cboxCategoria->Text());
}

void frmArticulos::cboxTipoIVA_Click()
{
    // The sale price is recomputed from the combo text before the id box is updated.
    CalcularPVenta();
    IdElegido(txtIdTipoIVA, TiposIva(), cboxTipoIVA->Text());
}

void frmArticulos::cboxProveedor_Click()
{
    IdElegido(txtIdProveedor, Proveedores(), cboxProveedor->Text());
}

// ---- price fields ------------------------------------------------------------------------

void frmArticulos::CalcularPVenta()
{
    // Writes "0" first, then reads the subtotal with the currency and decimal settings. It takes
    // the rate from the VAT entry text and formats the result. For example, 80 and "1 - General -
    // 21%" give "$ 96,80".
    frmBases& b = B();
    txtPVenta->setText(QStringLiteral("0"));
    double subtotal = 0;
    try {
        subtotal = LeerImporteRegionalizado(txtSubtotal->Text(), b.Reg_Moneda, b.Reg_Decimal);
    } catch (const RuntimeError&) {
        // No sale price is derived from a subtotal that is no amount.
        txtPVenta->setText(QString());
        return;
    }
    // The rate comes from the combo's entry text, not from the VAT table.
    const double porcentaje = Articulos::PorcentajeDeEntrada(cboxTipoIVA->Text());
    txtPVenta->setText(Articulos::PrecioVenta(subtotal, porcentaje, b.Reg_Decimal.isEmpty() ? QStringLiteral(".") : b.Reg_Decimal));
    FormatearImporte(txtPVenta, true);
}

// Paints the focus colour and selects the whole text, so typing replaces it.
void frmArticulos::seleccionarTodo(TextBox* caja)
{
    caja->setBackColor(EntryFocusColor());
    caja->setSelStart(0);
    caja->setSelLength(int(caja->Text().size()));
}

// Strips the "<currency> " prefix so the box shows a bare number while edited, e.g. "$ 20,00"
// becomes "20,00".
void frmArticulos::quitarMoneda(TextBox* caja)
{
    const QString prefijo = B().Reg_Moneda + QLatin1Char(' ');
    if (caja->Text().startsWith(prefijo))
        caja->setText(caja->Text().mid(prefijo.size()));
}

// Reads what was typed with either separator, writes it back in the regional form and reformats
// with the currency. "100.10" shows "$ 100,10", and an empty box gives "0" and then "$ 0,00".
void frmArticulos::salirPrecio(TextBox* caja)
{
    // The box keeps a number: what was typed, read with either separator.
    const double valor = ValorPrecioTecleado(caja->Text());
    NumberRegion region;
    region.decimal = B().Reg_Decimal.isEmpty() ? QStringLiteral(".") : B().Reg_Decimal;
    // Zero is written as a plain "0" so FormatearImporte gives "$ 0,00".
    caja->setText(valor == 0 ? QStringLiteral("0") : CStr(valor, region));
    FormatearImporte(caja, true);
    caja->setBackColor(kBlanco);
}

// An empty barcode takes the code, e.g. code "A003" gives barcode "A003".
void frmArticulos::txtCodigo_LostFocus()
{
    if (txtCodBarras1->Text().isEmpty())
        txtCodBarras1->setText(txtCodigo->Text());
}

void frmArticulos::txtPCompra_GotFocus()
{
    quitarMoneda(txtPCompra);
    seleccionarTodo(txtPCompra);
}

void frmArticulos::txtPCompra_LostFocus()
{
    salirPrecio(txtPCompra);
}

void frmArticulos::txtSubtotal_GotFocus()
{
    quitarMoneda(txtSubtotal);
    seleccionarTodo(txtSubtotal);
}

void frmArticulos::txtSubtotal_LostFocus()
{
    salirPrecio(txtSubtotal);
    // Only the subtotal feeds the sale price; leaving the purchase price does not recompute it.
    CalcularPVenta();
}

void frmArticulos::txtStock_LostFocus()
{
    // An empty stock reads as 0, so a stock is always stored.
    if (txtStock->Text().isEmpty())
        txtStock->setText(QStringLiteral("0"));
}

void frmArticulos::txtStockMin_LostFocus()
{
    // Same rule for the minimum stock.
    if (txtStockMin->Text().isEmpty())
        txtStockMin->setText(QStringLiteral("0"));
}
