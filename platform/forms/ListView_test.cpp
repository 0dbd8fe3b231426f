#include "platform/forms/ListView.h"

#include "platform/system/RuntimeError.h"
#include "platform/testing/UiDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A list with the given columns ("Código", sub-items...) of 1200 twips each.
void addColumns(ListView& lv, const QStringList& names)
{
    for (const QString& n : names)
        lv.ColumnHeaders().Add(n, 1200);
}

QStringList texts(ListView& lv, int column = 0)
{
    QStringList out;
    for (int i = 1; i <= lv.ListItems().Count(); ++i) {
        ListItem* it = lv.ListItems().Item(i);
        out << (column == 0 ? it->Text() : it->SubItems(column));
    }
    return out;
}

int errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

void sendKey(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, const QPoint& pos)
{
    sendMouse(w, QEvent::MouseButtonPress, pos);
    sendMouse(w, QEvent::MouseButtonRelease, pos);
}

// Centre of row `row` (0-based) in column `col` of the view's viewport.
QPoint cellCentre(ListView& lv, int row, int col = 1)
{
    QTableView* v = lv.view();
    return v->visualRect(v->model()->index(row, col)).center();
}

QPoint checkBoxCentre(ListView& lv, int row)
{
    QTableView* v = lv.view();
    const QModelIndex idx = v->model()->index(row, 0);
    QStyleOptionViewItem opt;
    opt.initFrom(v);   // the view's font, as its items take it
    opt.rect = v->visualRect(idx);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.showDecorationSelected = true;
    opt.text = idx.data().toString();
    opt.font = v->font();
    opt.fontMetrics = QFontMetrics(v->font());
    opt.checkState = Qt::Unchecked;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v).center();
}

struct ShownList {
    ListView lv;
    ShownList(int rows, bool checkboxes = false)
    {
        addColumns(lv, {"Código", "Artículo", "Stock"});
        lv.setFullRowSelect(true);
        lv.setCheckboxes(checkboxes);
        for (int i = 1; i <= rows; ++i) {
            ListItem* it = lv.ListItems().Add(QStringLiteral("C%1").arg(i));
            it->setSubItems(1, QStringLiteral("Artículo %1").arg(i));
        }
        lv.resize(400, 300);
        lv.show();
        QApplication::processEvents();
    }
};

}

// ---------------------------------------------------------------------------
// Sorting

TEST(ListViewSort, EqualKeysKeepTheirOrderBothWays)
{
    ListView lv;
    addColumns(lv, {"Código", "Nombre"});
    lv.setSorted(true);
    lv.setSortKey(1);
    const QStringList names = {"perez", "Gomez", "PEREZ", "gomez", "Pérez"};
    for (int i = 0; i < names.size(); ++i)
        lv.ListItems().Add(QString::number(i + 1))->setSubItems(1, names[i]);

    EXPECT_EQ(texts(lv), (QStringList{"2", "4", "1", "3", "5"}));
    lv.setSortOrder(lvwDescending);
    EXPECT_EQ(texts(lv), (QStringList{"1", "3", "5", "2", "4"}));
    lv.setSortOrder(lvwAscending);
    EXPECT_EQ(texts(lv), (QStringList{"2", "4", "1", "3", "5"}));
}

TEST(ListViewSort, RowsFollowTheSortAsTheyAreAddedAndChanged)
{
    ListView lv;
    addColumns(lv, {"Código", "Nombre", "id"});
    lv.setSorted(true);
    ListItem* b = lv.ListItems().Add("B");
    ListItem* a = lv.ListItems().Add("A");
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(b->Index(), 2);

    // A row whose sort text changes moves to its place; the pointer stays valid.
    a->setText("Z");
    EXPECT_EQ(texts(lv), (QStringList{"B", "Z"}));
    EXPECT_EQ(a->Index(), 2);

    // Changing another column does not move rows; the view sees the rows too.
    b->setSubItems(2, "7");
    EXPECT_EQ(texts(lv), (QStringList{"B", "Z"}));
    QApplication::processEvents();
    EXPECT_EQ(lv.view()->model()->rowCount(), 2);
    EXPECT_EQ(lv.view()->model()->index(0, 2).data().toString(), "7");

    // Without Sorted the rows stay in the order they were added.
    ListView plain;
    addColumns(plain, {"Código"});
    plain.ListItems().Add("b");
    plain.ListItems().Add("a");
    EXPECT_EQ(texts(plain), (QStringList{"b", "a"}));
    plain.setSortKey(0);
    EXPECT_EQ(texts(plain), (QStringList{"b", "a"}));
    plain.Sort();
    EXPECT_EQ(texts(plain), (QStringList{"a", "b"}));
}

TEST(ListViewSort, HeaderClickRoutineFlipsOrderAndIcons)
{
    ListView lv;
    addColumns(lv, {"Código", "Artículo", "Stock"});
    lv.setSorted(true);
    lv.ListItems().Add("2")->setSubItems(1, "b");
    lv.ListItems().Add("1")->setSubItems(1, "c");
    lv.ListItems().Add("3")->setSubItems(1, "a");
    auto icons = [&] {
        QStringList out;
        for (int i = 1; i <= lv.ColumnHeaders().Count(); ++i)
            out << lv.ColumnHeaders().Item(i)->Icon();
        return out;
    };

    MostrarIconoOrden(lv);
    EXPECT_EQ(icons(), (QStringList{"arriba", "", ""}));

    OrdenarColumna(lv, 2);   // another column: by it, ascending
    EXPECT_EQ(lv.SortKey(), 1);
    EXPECT_EQ(lv.SortOrder(), lvwAscending);
    EXPECT_EQ(icons(), (QStringList{"", "arriba", ""}));
    EXPECT_EQ(texts(lv), (QStringList{"3", "2", "1"}));

    OrdenarColumna(lv, 2);   // same column: reversed
    EXPECT_EQ(lv.SortOrder(), lvwDescending);
    EXPECT_EQ(icons(), (QStringList{"", "abajo", ""}));
    EXPECT_EQ(texts(lv), (QStringList{"1", "2", "3"}));

    OrdenarColumna(lv, 2);   // and back
    EXPECT_EQ(lv.SortOrder(), lvwAscending);
    EXPECT_EQ(icons(), (QStringList{"", "arriba", ""}));

    OrdenarColumna(lv, 2);
    OrdenarColumna(lv, 1);   // a new column always starts ascending
    EXPECT_EQ(lv.SortKey(), 0);
    EXPECT_EQ(lv.SortOrder(), lvwAscending);
    EXPECT_EQ(icons(), (QStringList{"arriba", "", ""}));
    EXPECT_EQ(texts(lv), (QStringList{"1", "2", "3"}));

    lv.setSortOrder(lvwDescending);
    MostrarIconoOrden(lv);
    EXPECT_EQ(icons(), (QStringList{"abajo", "", ""}));
    LimpiarIconos(lv);
    EXPECT_EQ(icons(), (QStringList{"", "", ""}));
    // The header shows the icon as a picture.
    lv.SetColumnIcon(3, "arriba");
    EXPECT_FALSE(lv.view()->model()->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_TRUE(lv.view()->model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());

    // With the window's image list the picture comes from it.
    ImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add("arriba", red);
    lv.setColumnHeaderIcons(&images);
    const QIcon shown = lv.view()->model()->headerData(2, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(shown.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST(ListViewSort, HeaderClickRaisesColumnClickWithOneBasedIndex)
{
    ShownList s(3);
    std::vector<int> clicked;
    QObject::connect(&s.lv, &ListView::ColumnClick, [&](int c) { clicked.push_back(c); });
    QHeaderView* h = s.lv.view()->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(1) + 5, h->height() / 2);
    click(h->viewport(), p);
    EXPECT_EQ(clicked, std::vector<int>{2});
}

// ---------------------------------------------------------------------------
// Rows, columns, errors

TEST(ListViewItems, OneBasedAccessAndRangeErrors)
{
    ListView lv;
    addColumns(lv, {"Código", "Nombre", "id"});
    ListItem* a = lv.ListItems().Add("A");
    a->setSubItems(1, "Arroz");
    a->setSubItems(2, "17");
    a->setTag("x");
    lv.ListItems().Add("B");

    EXPECT_EQ(lv.ListItems().Count(), 2);
    EXPECT_EQ(lv.ListItems().Item(1), a);
    EXPECT_EQ(lv.ListItems()(2)->Text(), "B");
    EXPECT_EQ(a->SubItems(2), "17");
    EXPECT_EQ(a->ListSubItems(1).Text(), "Arroz");
    EXPECT_EQ(lv.ListItems().Item(2)->SubItems(1), "");   // never set
    EXPECT_EQ(a->Tag(), "x");

    EXPECT_EQ(errorNumber([&] { lv.ListItems().Item(0); }), 35600);
    EXPECT_EQ(errorNumber([&] { lv.ListItems().Item(3); }), 35600);
    EXPECT_EQ(errorNumber([&] { lv.ListItems().Remove(3); }), 35600);
    EXPECT_EQ(errorNumber([&] { lv.ColumnHeaders().Item(4); }), 35600);
    EXPECT_EQ(errorNumber([&] { a->SubItems(0); }), 380);
    EXPECT_EQ(errorNumber([&] { a->SubItems(3); }), 380);
    EXPECT_EQ(errorNumber([&] { a->setSubItems(3, "x"); }), 380);

    lv.ListItems().Remove(1);
    EXPECT_EQ(lv.ListItems().Count(), 1);
    EXPECT_EQ(lv.ListItems().Item(1)->Text(), "B");
    EXPECT_EQ(lv.ListItems().Item(1)->Index(), 1);
}

// Many rows taken out of a shown list at once: the others keep their order,
// cells, colours, tags and ticks, the view is told once (a removal a row would
// move every row after it, each time), and the selection follows its row.
TEST(ListViewItems, RemoveIfTakesOutManyRowsInOneStep)
{
    ShownList s(300, true);
    ListItemsCollection& items = s.lv.ListItems();
    for (int i = 1; i <= 300; ++i) {
        ListItem* it = items.Item(i);
        it->setTag(QString::number(i));
        it->setChecked(i % 2 == 0);
        if (i % 5 == 0)
            it->ListSubItems(1).setForeColor(QColor(0, 0, 255));
    }
    QAbstractItemModel* m = s.lv.view()->model();
    int avisos = 0;
    QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, [&] { ++avisos; });
    QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, [&] { ++avisos; });
    QObject::connect(m, &QAbstractItemModel::layoutAboutToBeChanged, [&] { ++avisos; });
    items.Item(10)->setSelected(true);   // kept
    items.RemoveIf([](const ListItem& it) { return it.Tag().toInt() % 3 != 1; });

    EXPECT_EQ(avisos, 1);
    ASSERT_EQ(items.Count(), 100);
    ASSERT_EQ(m->rowCount(), 100);
    for (int k = 1; k <= 100; ++k) {
        const int i = 3 * (k - 1) + 1;   // the row it was
        ListItem* it = items.Item(k);
        ASSERT_EQ(it->Text(), QStringLiteral("C%1").arg(i));
        EXPECT_EQ(it->SubItems(1), QStringLiteral("Artículo %1").arg(i));
        EXPECT_EQ(it->Index(), k);
        EXPECT_EQ(it->Checked(), i % 2 == 0) << i;
        EXPECT_EQ(it->ListSubItems(1).ForeColor(), i % 5 == 0 ? QColor(0, 0, 255) : QColor()) << i;
        EXPECT_EQ(m->index(k - 1, 0).data().toString(), it->Text());
    }
    EXPECT_EQ(s.lv.SelectedItem(), items.Item(4));   // row 10
    EXPECT_TRUE(s.lv.view()->selectionModel()->isRowSelected(3, QModelIndex()));

    // nothing to take out: the view is not told; the selected row taken out: none selected
    items.RemoveIf([](const ListItem&) { return false; });
    EXPECT_EQ(avisos, 1);
    items.RemoveIf([](const ListItem& it) { return it.Text() == QLatin1String("C10"); });
    EXPECT_EQ(s.lv.SelectedItem(), nullptr);
    EXPECT_FALSE(s.lv.view()->selectionModel()->hasSelection());
    EXPECT_EQ(items.Count(), 99);

    // an error of the test takes out nothing
    EXPECT_EQ(errorNumber([&] {
                  items.RemoveIf([](const ListItem& it) {
                      if (it.Text() == QLatin1String("C100"))
                          throw RuntimeError(5, QStringLiteral("x"));
                      return true;
                  });
              }),
              5);
    EXPECT_EQ(items.Count(), 99);
    EXPECT_EQ(m->rowCount(), 99);
}

TEST(ListViewItems, BulkRowsAreSortedOnceAndSeenByTheView)
{
    ListView lv;
    addColumns(lv, {"Código", "Nombre"});
    lv.setSorted(true);
    lv.BeginUpdate();
    lv.AddRows({{"c", "3"}, {"a", "1"}, {"b", "2"}});
    lv.ListItems().Add("0");
    lv.EndUpdate();
    EXPECT_EQ(texts(lv), (QStringList{"0", "a", "b", "c"}));
    EXPECT_EQ(texts(lv, 1), (QStringList{"", "1", "2", "3"}));
    EXPECT_EQ(lv.view()->model()->rowCount(), 4);
    EXPECT_EQ(lv.view()->model()->index(3, 1).data().toString(), "3");
}

// A list emptied (cleared, or its last rows taken out) keeps the blocks of its
// rows only for a fill that follows in the same step: once the event loop
// runs again, what no fill took is given back down to a bounded part.
TEST(ListViewItems, AnEmptiedListGivesBackTheBlocksNoFillTook)
{
    ListView lv;
    addColumns(lv, {"Código", "Texto"});
    const QString texto(1000, QChar('x'));
    auto fill = [&] {
        ListRows rows(lv);
        for (size_t i = 0; i < 2 * ListStore::kSpareKept / 1000; ++i)
            rows.add({QString::number(i), QString::number(i) + texto});
        lv.AddRows(std::move(rows));
    };
    fill();
    lv.ListItems().Clear();
    EXPECT_GT(lv.rows().bytes(), 2 * ListStore::kSpareKept);   // kept for a fill now
    QApplication::processEvents();
    EXPECT_LE(lv.rows().bytes(), ListStore::kSpareKept);

    fill();
    lv.ListItems().RemoveIf([](const ListItem&) { return true; });
    QApplication::processEvents();
    EXPECT_LE(lv.rows().bytes(), ListStore::kSpareKept);
}

TEST(ListViewColumns, ZeroWidthColumnStaysHidden)
{
    ShownList s(2);
    ListView& lv = s.lv;
    ColumnHeader* id = lv.ColumnHeaders().Add("id", 0);
    lv.ListItems().Item(1)->setSubItems(3, "42");
    QHeaderView* h = lv.view()->horizontalHeader();

    EXPECT_TRUE(h->isSectionHidden(3));
    EXPECT_EQ(id->Width(), 0);
    EXPECT_EQ(lv.ListItems().Item(1)->SubItems(3), "42");   // hidden, still readable

    // Nothing the user can grab: the header gives no room to the hidden column.
    h->resizeSection(2, 150);
    EXPECT_TRUE(h->isSectionHidden(3));
    EXPECT_EQ(id->Width(), 0);

    // A visible column resized by the user reports its new width in twips.
    EXPECT_EQ(lv.ColumnHeaders().Item(3)->Width(), 150 * 15);

    // Widths set by code: to pixels and back; 0 hides again.
    lv.ColumnHeaders().Item(2)->setWidth(700);
    EXPECT_EQ(h->sectionSize(1), 47);
    id->setWidth(900);
    EXPECT_FALSE(h->isSectionHidden(3));
    EXPECT_EQ(h->sectionSize(3), 60);
    id->setWidth(0);
    EXPECT_TRUE(h->isSectionHidden(3));
    EXPECT_EQ(id->Width(), 0);
}

TEST(ListViewColumns, AFittedListShowsEveryColumnWholeInItsInside)
{
    ShownList s(2);   // three columns of 80 px in a list 400 px wide
    ListView& lv = s.lv;
    QTableView* v = lv.view();
    QHeaderView* h = v->horizontalHeader();
    auto alDia = [] { QApplication::processEvents(); };
    auto sinDesborde = [&](const char* cuando) {
        EXPECT_EQ(h->length(), v->viewport()->width()) << cuando;
        EXPECT_FALSE(v->horizontalScrollBar()->isVisible()) << cuando;
    };

    lv.ColumnHeaders().Item(2)->setWidth(6000);   // 400 px, more than the others leave
    lv.setFitColumn(2);
    alDia();
    sinDesborde("ancho pedido de más");
    EXPECT_EQ(h->sectionSize(0), 80);
    EXPECT_EQ(h->sectionSize(2), 80);
    EXPECT_EQ(lv.ColumnHeaders().Item(2)->Width(), 6000);   // the width asked for stays

    // A vertical scroll bar narrows the inside: the column gives way again.
    for (int i = 0; i < 60; ++i)
        lv.ListItems().Add(QStringLiteral("C%1").arg(i));
    ASSERT_TRUE(ui::waitUntil([&] { return v->verticalScrollBar()->isVisible(); }));
    sinDesborde("barra vertical");

    // Room enough: the column takes the width asked for, no more.
    lv.resize(1000, 300);
    alDia();
    EXPECT_EQ(h->sectionSize(1), 400);

    // The first column with its check box and widest text, a narrow column
    // with its header's icon: each shown whole, the fitted column giving way.
    lv.resize(400, 300);
    const QString fecha = QStringLiteral("28/12/2024 23:59");
    lv.ListItems().Item(1)->setText(fecha);
    lv.ColumnHeaders().Item(1)->setWidestText(fecha);
    lv.setCheckboxes(true);
    lv.ColumnHeaders().Item(3)->setWidth(150);
    lv.SetColumnIcon(3, QStringLiteral("arriba"));
    alDia();
    // Where the style draws the cell's text, less its margins: room for the
    // whole text, which would otherwise be cut short with an ellipsis.
    QStyleOptionViewItem opt;
    opt.initFrom(v);
    const QModelIndex celda = v->model()->index(lv.ListItems().Item(1)->Index() - 1, 0);
    opt.rect = v->visualRect(celda);
    opt.text = fecha;
    opt.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    const int margen = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, v) + 1;
    EXPECT_GE(v->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, v).width() - 2 * margen,
              QFontMetrics(v->font()).horizontalAdvance(fecha));
    EXPECT_GE(h->sectionSize(2), h->sectionSizeHint(2));
    EXPECT_EQ(lv.ColumnHeaders().Item(3)->Width(), 150);
    sinDesborde("casillas e icono");

    // Fitting off: every column as asked again.
    lv.setFitColumn(0);
    EXPECT_EQ(h->sectionSize(1), 400);
    EXPECT_EQ(h->sectionSize(2), 10);
}

// A window paints its list once as it opens: the widths the list fits as the
// window is laid out are painted with the window, not again a moment later.
TEST(ListViewColumns, AListLaidOutIsPaintedOnce)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    // whatever the view left for later (its timers, then the repaints they ask for)
    auto alDia = [](QObject* ctx) {
        bool later = false;
        QTimer::singleShot(0, ctx, [&] { later = true; });
        EXPECT_TRUE(ui::waitUntil([&] { return later; }));
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    for (const int fit : {0, 2}) {
        SCOPED_TRACE(fit);
        ListView lv;
        addColumns(lv, {"Código", "Nombre", "Teléfono"});
        lv.ColumnHeaders().Item(2)->setWidth(6000);   // wider than the list: fitted, it takes what is left
        lv.setFitColumn(fit);
        for (int i = 1; i <= 30; ++i)
            lv.ListItems().Add(QStringLiteral("C%1").arg(i))->setSubItems(1, QStringLiteral("Proveedor %1").arg(i));
        PaintCount count;
        lv.view()->viewport()->installEventFilter(&count);
        lv.resize(300, 300);
        lv.show();
        ASSERT_TRUE(ui::waitUntil([&] { return count.paints > 0; }));
        alDia(&lv);

        // The window laid out wider, then painted, as a window is as it opens.
        const int antes = count.paints;
        const int ancho = lv.view()->horizontalHeader()->sectionSize(1);
        lv.resize(500, 300);
        lv.repaint();
        EXPECT_EQ(count.paints, antes + 1);
        EXPECT_EQ(lv.view()->horizontalHeader()->sectionSize(1), fit ? ancho + 200 : ancho);
        EXPECT_EQ(lv.view()->horizontalHeader()->length(), fit ? lv.view()->viewport()->width() : 560);
        alDia(&lv);
        EXPECT_EQ(count.paints, antes + 1);

        // A width set afterwards is painted.
        lv.ColumnHeaders().Item(1)->setWidth(1500);
        EXPECT_TRUE(ui::waitUntil([&] { return count.paints > antes + 1; }));
    }
}

TEST(ListViewColumns, HeaderTextAndAlignment)
{
    ListView lv;
    lv.ColumnHeaders().Add("Código", 1350);
    lv.ColumnHeaders().Add("Stock", 800, lvwColumnRight);
    lv.ListItems().Add("A")->setSubItems(1, "5");
    QApplication::processEvents();
    auto* m = lv.view()->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Stock");
    EXPECT_TRUE(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    lv.ColumnHeaders().Item(2)->setText("Cant.");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Cant.");
}

TEST(ListViewItems, CellAndRowColours)
{
    ListView lv;
    addColumns(lv, {"Código", "Nombre", "Stock"});
    ListItem* it = lv.ListItems().Add("A");
    it->setSubItems(2, "-3");
    it->ListSubItems(2).setForeColor(QColor(255, 0, 0));
    QApplication::processEvents();
    auto* m = lv.view()->model();
    auto colourOf = [&](int col) { return m->index(0, col).data(Qt::ForegroundRole).value<QColor>(); };

    EXPECT_EQ(colourOf(2), QColor(255, 0, 0));
    EXPECT_FALSE(m->index(0, 1).data(Qt::ForegroundRole).isValid());   // default text colour
    EXPECT_EQ(it->ListSubItems(2).ForeColor(), QColor(255, 0, 0));

    // The row colour paints the other cells; the cell keeps its own.
    it->setForeColor(QColor(0, 0, 255));
    QApplication::processEvents();
    EXPECT_EQ(colourOf(0), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(1), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(2), QColor(255, 0, 0));

    // A colour set on one row never leaks to another after sorting.
    lv.ListItems().Add("0");
    lv.setSorted(true);
    EXPECT_EQ(lv.ListItems().Item(1)->Text(), "0");
    EXPECT_FALSE(m->index(0, 2).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
}

// ---------------------------------------------------------------------------
// Selection and events

TEST(ListViewSelection, FirstRowSelectedClearAndRemoveEmptyIt)
{
    ListView lv;
    addColumns(lv, {"Código"});
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    ListItem* first = lv.ListItems().Add("b");
    lv.ListItems().Add("a");
    EXPECT_EQ(lv.SelectedItem(), first);     // the first row added
    lv.setSorted(true);
    EXPECT_EQ(lv.SelectedItem(), first);     // sorting does not move the selection to another row
    EXPECT_TRUE(first->Selected());

    lv.ListItems().Clear();
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    EXPECT_EQ(lv.ListItems().Count(), 0);

    ListItem* again = lv.ListItems().Add("x");
    ListItem* other = lv.ListItems().Add("y");
    EXPECT_EQ(lv.SelectedItem(), again);
    other->setSelected(true);
    EXPECT_EQ(lv.SelectedItem(), other);
    EXPECT_FALSE(again->Selected());
    lv.ListItems().Remove(other->Index());
    EXPECT_EQ(lv.SelectedItem(), nullptr);
}

TEST(ListViewSelection, CodeSelectionShowsInTheViewWithoutItemClick)
{
    ShownList s(50);
    int clicks = 0;
    QObject::connect(&s.lv, &ListView::ItemClick, [&](ListItem*) { ++clicks; });
    ListItem* row40 = s.lv.ListItems().Item(40);
    row40->setSelected(true);
    row40->EnsureVisible();
    QApplication::processEvents();
    QTableView* v = s.lv.view();
    EXPECT_TRUE(v->selectionModel()->isRowSelected(39, QModelIndex()));
    EXPECT_EQ(v->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(v->viewport()->rect().intersects(v->visualRect(v->model()->index(39, 0))));
    EXPECT_EQ(clicks, 0);
}

TEST(ListViewSelection, KeyboardMoveActsLikeAClick)
{
    ShownList s(5);
    std::vector<ListItem*> clicked;
    QObject::connect(&s.lv, &ListView::ItemClick, [&](ListItem* it) { clicked.push_back(it); });
    s.lv.view()->setFocus();
    s.lv.ListItems().Item(2)->setSelected(true);

    sendKey(s.lv.view(), Qt::Key_Down);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], s.lv.ListItems().Item(3));
    EXPECT_EQ(s.lv.SelectedItem(), s.lv.ListItems().Item(3));

    sendKey(s.lv.view(), Qt::Key_End);
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(s.lv.SelectedItem()->Index(), 5);
}

TEST(ListViewSelection, MouseClicksRaiseOneItemClickEachAndDoubleClickRaisesDblClick)
{
    ShownList s(5);
    std::vector<int> clicked;
    int dbl = 0;
    QObject::connect(&s.lv, &ListView::ItemClick, [&](ListItem* it) { clicked.push_back(it->Index()); });
    QObject::connect(&s.lv, &ListView::DblClick, [&] { ++dbl; });
    QWidget* vp = s.lv.view()->viewport();

    click(vp, cellCentre(s.lv, 2));
    EXPECT_EQ(clicked, std::vector<int>{3});
    click(vp, cellCentre(s.lv, 2));          // the same row again
    EXPECT_EQ(clicked, (std::vector<int>{3, 3}));

    sendMouse(vp, QEvent::MouseButtonDblClick, cellCentre(s.lv, 2));
    sendMouse(vp, QEvent::MouseButtonRelease, cellCentre(s.lv, 2));
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(s.lv.SelectedItem()->Index(), 3);

    // A click below the last row keeps the selected row.
    click(vp, QPoint(20, vp->height() - 3));
    EXPECT_EQ(s.lv.SelectedItem()->Index(), 3);
    EXPECT_EQ(dbl, 1);
}

TEST(ListViewChecks, ItemCheckOnlyFromTheUser)
{
    ShownList s(3, true);
    std::vector<std::pair<ListItem*, bool>> checks;
    int clicks = 0;
    QObject::connect(&s.lv, &ListView::ItemCheck, [&](ListItem* it) { checks.emplace_back(it, it->Checked()); });
    QObject::connect(&s.lv, &ListView::ItemClick, [&](ListItem*) { ++clicks; });

    ListItem* first = s.lv.ListItems().Item(1);
    first->setChecked(true);                 // code: no event
    EXPECT_TRUE(first->Checked());
    EXPECT_TRUE(checks.empty());
    QApplication::processEvents();
    EXPECT_EQ(s.lv.view()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // A click on the box of row 2 ticks it and raises ItemCheck, not ItemClick.
    click(s.lv.view()->viewport(), checkBoxCentre(s.lv, 1));
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].first, s.lv.ListItems().Item(2));
    EXPECT_TRUE(checks[0].second);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(s.lv.SelectedItem(), first);

    // A double click on the box ticks it twice, one ItemCheck per tick.
    const QPoint box3 = checkBoxCentre(s.lv, 2);
    QWidget* vp = s.lv.view()->viewport();
    click(vp, box3);
    sendMouse(vp, QEvent::MouseButtonDblClick, box3);
    sendMouse(vp, QEvent::MouseButtonRelease, box3);
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_FALSE(s.lv.ListItems().Item(3)->Checked());
    checks.resize(1);

    // Space ticks or clears the selected row.
    sendKey(s.lv.view(), Qt::Key_Space, " ");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].first, first);
    EXPECT_FALSE(checks[1].second);
}

TEST(ListViewEvents, KeysAndFocus)
{
    ShownList s(2);
    std::vector<int> downs, presses;
    int got = 0, lost = 0;
    QObject::connect(&s.lv, &ListView::KeyDown, [&](int& k, int) { downs.push_back(k); });
    QObject::connect(&s.lv, &ListView::KeyPress, [&](int& a) { presses.push_back(a); });
    QObject::connect(&s.lv, &ListView::GotFocus, [&] { ++got; });
    QObject::connect(&s.lv, &ListView::LostFocus, [&] { ++lost; });

    sendKey(s.lv.view(), Qt::Key_Return, "\r");
    sendKey(s.lv.view(), Qt::Key_Delete);
    sendKey(s.lv.view(), Qt::Key_A, "a");
    EXPECT_EQ(downs, (std::vector<int>{13, 46, 65}));
    EXPECT_EQ(presses, (std::vector<int>{13, 97}));

    // Focus changes by activation (a message box coming and going) are not events.
    QFocusEvent activationOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(s.lv.view(), &activationOut);
    QFocusEvent activationIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(s.lv.view(), &activationIn);
    EXPECT_EQ(got + lost, 0);
    QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(s.lv.view(), &tabIn);
    QFocusEvent tabOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s.lv.view(), &tabOut);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(lost, 1);
}

TEST(ListViewEvents, KeyPressSetToZeroDiscardsTheKey)
{
    // Typing a letter moves to the next row starting with it, unless the
    // KeyPress handler discards the character.
    for (bool discard : {false, true}) {
        ListView lv;
        addColumns(lv, {"Código"});
        lv.ListItems().Add("x1");
        lv.ListItems().Add("b2");
        ListItem* c3 = lv.ListItems().Add("c3");
        lv.resize(300, 200);
        lv.show();
        QApplication::processEvents();
        QObject::connect(&lv, &ListView::KeyPress, [&](int& a) { if (discard) a = 0; });
        sendKey(lv.view(), Qt::Key_C, "c");
        EXPECT_EQ(lv.SelectedItem() == c3, !discard) << discard;
    }
}

TEST(ListViewControl, OwnFlagsAndTwips)
{
    QWidget parent;
    ListView* lv = new ListView(&parent);
    lv->Move(150, 300, 3000, 1500);
    EXPECT_EQ(lv->geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(lv->Left(), 150);
    EXPECT_EQ(lv->Height(), 1500);

    // The parent hidden or disabled does not change the list's own flags.
    parent.setEnabled(false);
    EXPECT_TRUE(lv->Enabled());
    EXPECT_TRUE(lv->Visible());
    lv->setVisible(false);
    lv->setEnabled(false);
    parent.setEnabled(true);
    EXPECT_FALSE(lv->Visible());
    EXPECT_FALSE(lv->Enabled());
}

TEST(ListViewControl, RowsThatFit)
{
    struct Case { int height, rowHeight, rows; };
    const std::vector<Case> cases = {
        {3000, 210, 12},   // 14.28 - 1.5
        {2100, 210, 8},    // exactly 10 rows of height
        {315, 210, 0},
        {200, 210, -1},
        {0, 210, -2},      // the division rounds down, not toward zero
        {2480, 248, 8},    // rows with check boxes
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilasVisibles(c.height, c.rowHeight), c.rows) << c.height << "/" << c.rowHeight;
}
