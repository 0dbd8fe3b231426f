/*
 * Fills combo boxes from a table's rows and maps between a row's displayed entry and its id.
 * TablaCombo supplies the rows, an entry builder and an id field. Each lookup runs BuscarFila with
 * a test on the current row's entry or id.
 */
#include "ui/ComboTabla.h"

#include "platform/db/Data.h"
#include "platform/forms/ComboBox.h"
#include "core/LeerFilas.h"

std::function<QString()> EntradaDeCampos(std::vector<const BoundField*> campos, const QString& separador,
                                         const QString& sufijo)
{
    // The fields are read each time the function runs, so it yields the current row's text. For
    // example, "C1" and "Ana" with separator " - " and suffix "." give "C1 - Ana.".
    return [campos = std::move(campos), separador, sufijo] {
        QString t;
        for (size_t i = 0; i < campos.size(); ++i) {
            if (i > 0)
                t += separador;
            t += campos[i]->Text();
        }
        return t + sufijo;
    };
}

void LlenarCombo(ComboBox& combo, const TablaCombo& tabla)
{
    combo.Clear();
    AgregarEntradas(combo, tabla);
}

void AgregarEntradas(ComboBox& combo, const TablaCombo& tabla)
{
    LeerFilas(tabla.datos, [&] {
        combo.AddItem(tabla.entrada());
        // The row's id is kept as a number in the item's data; an id text that is not numeric
        // stores 0.
        combo.setItemData(combo.NewIndex(), tabla.id.Text().toLongLong());
    });
}

QString IdDeEntrada(const TablaCombo& tabla, const QString& texto)
{
    QString id;
    // Empty when no row's entry equals the text.
    if (BuscarFila(tabla.datos, [&] { return tabla.entrada() == texto; }))
        id = tabla.id.Text();
    return id;
}

QString EntradaDeId(const TablaCombo& tabla, const QString& id)
{
    QString entrada;
    if (BuscarFila(tabla.datos, [&] { return tabla.id.Text() == id; }))
        entrada = tabla.entrada();
    return entrada;
}
