#include "platform/testing/ListRows.h"

#include "platform/forms/ListView.h"

ListItem* rowWithText(ListView* lv, const QString& text, int column)
{
    ListItemsCollection& rows = lv->ListItems();
    for (int i = 1; i <= rows.Count(); ++i)
        if (rows.Item(i)->cell(column) == text)
            return rows.Item(i);
    return nullptr;
}

QString rowCells(ListItem* it, int lastColumn)
{
    QStringList c;
    for (int j = 0; j <= lastColumn; ++j)
        c << it->cell(j);
    return c.join(QStringLiteral(" | "));
}

QStringList columnTexts(ListView* lv, int column)
{
    QStringList c;
    for (int i = 1; i <= lv->ListItems().Count(); ++i)
        c << lv->ListItems().Item(i)->cell(column);
    return c;
}
