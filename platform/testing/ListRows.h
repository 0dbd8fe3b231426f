#pragma once
// Reading a list view's rows in a test.
//
//   ListItem* it = rowWithText(f.LVClientes, "C7");          // by its item text
//   ListItem* b = rowWithText(f.LVClientes, "Bodega Sur", 1);  // by sub-item 1
//   EXPECT_EQ(rowCells(it, 4), "C7 | Tienda Uno | Fiscal 7 | 30-7 | 4455-1234");
//   EXPECT_EQ(columnTexts(f.LVClientes), QStringList({"C1", "C2"}));
#include <QString>
#include <QStringList>

class ListItem;
class ListView;

// The first row, in list order, whose cell in `column` (0: the item text,
// k: sub-item k) is exactly `text`; null when none is.
ListItem* rowWithText(ListView* lv, const QString& text, int column = 0);

// The item text and sub-items 1 to lastColumn, joined by " | ".
QString rowCells(ListItem* it, int lastColumn);

// The cells of one column, in list order.
QStringList columnTexts(ListView* lv, int column = 0);
