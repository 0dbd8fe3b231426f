#pragma once
// A combo box filled from a table: one entry per row, its text built from the
// row's columns, and the row's id found back from the chosen entry.
//
//   frmBases& b = frmBases::instance();
//   const TablaCombo categorias{b.datCategorias, b.camCatId,
//                               EntradaDeCampos({&b.camCatCodigo, &b.camCatCategoria})};
//   LlenarCombo(*cboxCategoria, categorias);                      // "01 - Bebidas", ...
//   txtIdCategoria->setText(IdDeEntrada(categorias, cboxCategoria->Text()));   // on Click
//   cboxCategoria->setText(EntradaDeId(categorias, txtIdCategoria->Text()));   // show a stored id
//
// Entries are compared exactly with the text the combo shows; the first row
// whose entry matches gives the id (two rows with the same entry: the first).
// Not found: an empty text. Each entry keeps its row's id as its ItemData, so
// the row chosen is known even where two rows make the same entry. Errors of the data store travel to the caller
// (LlenarCombo keeps the entries added before the error).
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class BoundField;
class ComboBox;
class Data;

struct TablaCombo {
    Data& datos;
    BoundField& id;                       // the column given back (usually "id")
    std::function<QString()> entrada;     // the entry of the current row
};

// The entry made of the columns' texts joined by `separador`, then `sufijo`:
// EntradaDeCampos({&codigo, &tipo, &porcentaje}, " - ", "%") gives "1 - General - 21%".
std::function<QString()> EntradaDeCampos(std::vector<const BoundField*> campos,
                                         const QString& separador = QStringLiteral(" - "),
                                         const QString& sufijo = QString());

// Empties the combo and adds one entry per row, in stored order.
void LlenarCombo(ComboBox& combo, const TablaCombo& tabla);
// Adds one entry per row after the combo's present entries (for a combo with
// fixed entries around the table's: "Todas las categorías", ...).
void AgregarEntradas(ComboBox& combo, const TablaCombo& tabla);

// The id of the first row whose entry is `texto`; empty when none.
QString IdDeEntrada(const TablaCombo& tabla, const QString& texto);

// The entry of the first row whose id is `id`; empty when none.
QString EntradaDeId(const TablaCombo& tabla, const QString& id);
