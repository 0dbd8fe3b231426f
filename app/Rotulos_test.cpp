// The laid-out windows as a user sees them, at the fonts they were designed
// with (Tahoma 8 pt = 11 pixels): every caption fits on one line inside its
// control (one that does not wraps or is cut), and no control is covered in
// part by a neighbouring frame or cut by the edge of its own container. In a
// small main window, no control lies over another and the windows' area
// reaches every window whole.
#include <QApplication>
#include <QChartView>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "accounts/frmEstados.h"
#include "app/frmAbout.h"
#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"
#include "articles/frmArticulos.h"
#include "backup/frmRespaldo.h"
#include "button/BotonOrv.h"
#include "calculator/frmCalc.h"
#include "data/TestData.h"
#include "invoice_designer/frmFactura.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TreeView.h"
#include "platform/system/Clock.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "sales/frmVentas.h"
#include "settings/frmConfig.h"
#include "settings/frmUsuarios.h"
#include "statistics/frmStats.h"

namespace {

// The sizes the windows are laid out at: each rounds twips to pixels its own way.
const QSize kTamanios[] = {QSize(800, 600), QSize(800, 480), QSize(1000, 700), QSize(900, 650)};

QString sinMarcas(QString s)
{
    s.replace(QLatin1String("&&"), QLatin1String("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

// The control's name, or its kind and geometry when it has none, with its
// containers' names.
QString nombre(const QWidget* w)
{
    auto uno = [](const QWidget* x) {
        if (!x->objectName().isEmpty())
            return x->objectName();
        const QRect g = x->geometry();
        return QStringLiteral("%1(%2,%3 %4x%5)").arg(QString::fromLatin1(x->metaObject()->className()))
            .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    };
    QString n = uno(w);
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow() && !qobject_cast<const Form*>(p);
         p = p->parentWidget())
        n = uno(p) + QLatin1Char('.') + n;
    return n;
}

// The captions of the window's controls that do not fit on one line, each
// with what it needs and what it has, in pixels.
QStringList rotulosQueNoCaben(QWidget* ventana)
{
    QStringList malos;
    auto falta = [&malos](const QWidget* w, const QString& texto, int necesita, int tiene) {
        if (necesita > tiene)
            malos << QStringLiteral("%1 \"%2\": %3 px en %4").arg(nombre(w), texto).arg(necesita).arg(tiene);
    };
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<BotonOrv*>(w)) {
            if (b->Caption().isEmpty())
                continue;
            b->Refresh();
            const int linea = QFontMetrics(b->Font().toQFont()).height();
            // One line high, and the caption block inside the button.
            if (b->CaptionRect().height() > linea)
                malos << QStringLiteral("%1 \"%2\": %3 líneas").arg(nombre(b), b->Caption())
                             .arg(b->CaptionRect().height() / linea);
            falta(b, b->Caption(), b->CaptionRect().x() + b->CaptionRect().width(), b->width());
        } else if (auto* l = qobject_cast<Label*>(w)) {
            if (l->WordWrap() || l->AutoSize() || l->Caption().isEmpty())
                continue;
            const QString t = sinMarcas(l->Caption());
            falta(l, t, l->fontMetrics().horizontalAdvance(t), l->contentsRect().width());
        } else if (auto* c = qobject_cast<QAbstractButton*>(w);
                   c && (qobject_cast<CheckBox*>(w) || qobject_cast<OptionButton*>(w))) {
            if (c->text().isEmpty())
                continue;
            // Where the style puts the caption, and how wide it is.
            QStyleOptionButton o;
            o.initFrom(c);
            o.text = c->text();
            const QStyle::SubElement e = qobject_cast<CheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                                     : QStyle::SE_RadioButtonContents;
            const QRect r = c->style()->subElementRect(e, &o, c);
            const QString t = sinMarcas(c->text());
            falta(c, t, r.x() + c->fontMetrics().horizontalAdvance(t), c->width());
        } else if (auto* k = qobject_cast<CommandButton*>(w)) {
            if (k->text().isEmpty())
                continue;
            const QString t = sinMarcas(k->text());
            falta(k, t, k->fontMetrics().horizontalAdvance(t) + 6, k->width());
        } else if (auto* f = qobject_cast<Frame*>(w)) {
            if (f->Caption().isEmpty())
                continue;
            const QString t = sinMarcas(f->Caption());
            falta(f, t, f->fontMetrics().horizontalAdvance(t) + 16, f->width());
        }
    }
    return malos;
}

// The visible controls of the window that something hides in part: a
// container stacked above one of the containers that hold it (its border
// would cross the control), or the edge of a container that holds it.
QStringList controlesTapados(QWidget* ventana)
{
    QStringList malos;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisible() || !dynamic_cast<Control*>(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Only the controls a window places (not the parts of a Qt widget).
        if (!dynamic_cast<Control*>(w->parentWidget()) && !qobject_cast<Form*>(w->parentWidget()))
            continue;
        // Containers are judged by what they hold.
        const QList<QWidget*> hijos = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (std::any_of(hijos.begin(), hijos.end(), [](QWidget* h) { return dynamic_cast<Control*>(h); }))
            continue;
        // What is left to see of it, in p's container; of a label, the ink
        // of its text (drawn from its top).
        QRect r = w->rect();
        if (auto* l = qobject_cast<Label*>(w)) {
            const QRect tinta = l->fontMetrics().tightBoundingRect(sinMarcas(l->Caption()));
            r = QRect(0, l->contentsRect().top() + l->fontMetrics().ascent() + tinta.top(), l->width(),
                      tinta.height());
            if (r.isEmpty())
                continue;
        }
        for (QWidget* p = w; p != ventana && p->parentWidget(); p = p->parentWidget()) {
            QWidget* padre = p->parentWidget();
            r.translate(p->pos());
            if (!padre->rect().contains(r))
                malos << (p == w ? QStringLiteral("%1 cortado por el borde de su contenedor").arg(nombre(w))
                                 : QStringLiteral("%1 cortado por el borde de %2").arg(nombre(w), nombre(padre)));
            r &= padre->rect();
            if (p == w)
                continue;
            const QObjectList& hermanos = padre->children();
            for (qsizetype i = hermanos.indexOf(p) + 1; i < hermanos.size(); ++i) {
                auto* s = qobject_cast<QWidget*>(hermanos[i]);
                if (s && s->isVisible() && dynamic_cast<Control*>(s) && s->geometry().intersects(r))
                    malos << QStringLiteral("%1 tapado por %2").arg(nombre(w), nombre(s));
            }
        }
    }
    return malos;
}

// The visible controls of the window that lie over one another in the same
// container (a shape or a line is drawn under what it marks, and a container
// is judged by what it holds); a label by the ink of its text.
QStringList controlesEncimados(QWidget* ventana)
{
    auto hoja = [](QWidget* w) {
        if (!w->isVisible() || !dynamic_cast<Control*>(w) || qobject_cast<Shape*>(w) || qobject_cast<Line*>(w))
            return false;
        const QList<QWidget*> hijos = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return std::none_of(hijos.begin(), hijos.end(), [](QWidget* h) { return dynamic_cast<Control*>(h); });
    };
    auto zona = [](QWidget* w) {
        auto* l = qobject_cast<Label*>(w);
        if (!l)
            return w->geometry();
        const QRect tinta = l->fontMetrics().tightBoundingRect(sinMarcas(l->Caption()));
        return QRect(l->x(), l->y() + l->contentsRect().top() + l->fontMetrics().ascent() + tinta.top(), l->width(),
                     tinta.height());
    };
    QStringList malos;
    QList<QWidget*> contenedores = ventana->findChildren<QWidget*>();
    contenedores.prepend(ventana);
    for (QWidget* c : contenedores) {
        QList<QWidget*> hojas = c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        hojas.removeIf([&](QWidget* w) { return !hoja(w); });
        for (qsizetype i = 0; i < hojas.size(); ++i)
            for (qsizetype j = i + 1; j < hojas.size(); ++j)
                if (zona(hojas[i]).intersects(zona(hojas[j])))
                    malos << QStringLiteral("%1 y %2 encimados").arg(nombre(hojas[i]), nombre(hojas[j]));
    }
    return malos;
}

// The panels of the status bar cut by its edge, or too narrow for their text.
QStringList panelesCortados(StatusBar* barra)
{
    QStringList malos;
    for (int i = 1; i <= barra->PanelCount(); ++i) {
        const QLabel* l = barra->Panels(i).label();
        if (l->geometry().right() > barra->rect().right())
            malos << QStringLiteral("panel %1 \"%2\" cortado por el borde: termina en %3, la barra en %4")
                         .arg(i).arg(l->text()).arg(l->geometry().right()).arg(barra->rect().right());
        const int necesita = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->indent();
        if (necesita > l->contentsRect().width())
            malos << QStringLiteral("panel %1 \"%2\": %3 px en %4").arg(i).arg(l->text()).arg(necesita)
                         .arg(l->contentsRect().width());
    }
    return malos;
}

// The columns of the window's shown lists that do not show whole in the
// list's inside: a column that ends beyond it (cut, or behind a horizontal
// scroll bar), a header or a cell of the rows in sight too wide for its column.
QStringList columnasCortadas(QWidget* ventana)
{
    QStringList malos;
    for (ListView* lv : ventana->findChildren<ListView*>()) {
        if (!lv->isVisible())
            continue;
        const QTableView* v = lv->view();
        const QHeaderView* h = v->horizontalHeader();
        const int adentro = v->viewport()->width();
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        const int filas = v->model()->rowCount();
        const int primera = std::max(0, v->rowAt(0));
        const int ultima = v->rowAt(v->viewport()->height() - 1) < 0 ? filas - 1 : v->rowAt(v->viewport()->height() - 1);
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QString titulo = lv->ColumnHeaders().Item(c + 1)->Text();
            const int ancho = h->sectionSize(c);
            if (h->sectionPosition(c) + ancho > adentro)
                malos << QStringLiteral("%1 \"%2\": termina en %3 px, el interior en %4").arg(nombre(lv), titulo)
                             .arg(h->sectionPosition(c) + ancho).arg(adentro);
            if (h->sectionSizeHint(c) > ancho)
                malos << QStringLiteral("%1, título \"%2\": %3 px en %4").arg(nombre(lv), titulo)
                             .arg(h->sectionSizeHint(c)).arg(ancho);
            // Where the style draws each cell's text, less its margins, and
            // the text's width: a wider text is cut short with an ellipsis.
            for (int f = primera; f <= ultima; ++f) {
                const QModelIndex celda = v->model()->index(f, c);
                QStyleOptionViewItem o(opt);
                o.rect = v->visualRect(celda);
                o.text = celda.data().toString();
                o.features = QStyleOptionViewItem::HasDisplay;
                if (celda.data(Qt::CheckStateRole).isValid())
                    o.features |= QStyleOptionViewItem::HasCheckIndicator;
                const int margen = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, v) + 1;
                const int cabe = v->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, v).width() - 2 * margen;
                const int necesita = int(std::ceil(QFontMetricsF(v->font()).horizontalAdvance(o.text)));
                if (necesita > cabe)
                    malos << QStringLiteral("%1, \"%2\" de la fila %3: %4 px en %5").arg(nombre(lv), o.text)
                                 .arg(f + 1).arg(necesita).arg(cabe);
            }
        }
    }
    return malos;
}

// The window's shown lists that have room for fewer than three rows.
QStringList listasSinFilas(QWidget* ventana)
{
    QStringList malos;
    for (ListView* lv : ventana->findChildren<ListView*>()) {
        const QTableView* v = lv->view();
        const int filas = v->viewport()->height() / v->verticalHeader()->defaultSectionSize();
        if (lv->isVisible() && filas < 3)
            malos << QStringLiteral("%1: %2 filas a la vista").arg(nombre(lv)).arg(filas);
    }
    return malos;
}

// The charts of the window that its edge cuts (the labels under a chart are
// its lowest part).
QStringList graficosCortados(QWidget* ventana)
{
    QStringList malos;
    for (const QChartView* g : ventana->findChildren<QChartView*>()) {
        const QRect r(g->mapTo(ventana, QPoint(0, 0)), g->size());
        if (g->isVisible() && !ventana->rect().contains(r))
            malos << QStringLiteral("%1 (%2,%3 %4x%5) cortado por el borde de la ventana (%6x%7)").arg(nombre(g))
                         .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(ventana->width()).arg(ventana->height());
    }
    return malos;
}

// The days of the month under the chart that do not read: a number missing
// or cut short (the chart cuts a label it has no room for to an ellipsis),
// over its neighbour, or out of the view.
QStringList diasCortados(const QChartView* g)
{
    const QRectF area = g->chart()->mapRectToScene(g->chart()->plotArea());
    const QRectF vista = g->mapToScene(g->viewport()->rect()).boundingRect();
    std::map<int, QRectF> dias;
    for (const QGraphicsItem* i : g->scene()->items()) {
        QString texto;
        if (auto* t = dynamic_cast<const QGraphicsTextItem*>(i))
            texto = t->toPlainText();
        else if (auto* t = dynamic_cast<const QGraphicsSimpleTextItem*>(i))
            texto = t->text();
        const QRectF r = i->sceneBoundingRect();
        // (the labels of the amounts stand beside the bars)
        if (i->isVisible() && !texto.isEmpty() && r.top() >= area.bottom() - 1 && r.center().x() > area.left())
            dias[texto.toInt()] = r;
    }
    QStringList malos;
    for (int d = 1; d <= 31; ++d) {
        const auto r = dias.find(d);
        if (r == dias.end()) {
            malos << QStringLiteral("%1: el día %2 no se lee").arg(nombre(g)).arg(d);
            continue;
        }
        if (!vista.contains(r->second))
            malos << QStringLiteral("%1: el día %2 fuera de la vista").arg(nombre(g)).arg(d);
        if (const auto s = dias.find(d + 1); s != dias.end() && s->second.intersects(r->second))
            malos << QStringLiteral("%1: el día %2 sobre el %3").arg(nombre(g)).arg(d).arg(d + 1);
    }
    return malos;
}

// The window's own parts (frames, bands) that its edge cuts: the lower
// border of a frame is its lowest line.
QStringList partesCortadas(QWidget* ventana)
{
    QStringList malos;
    for (QWidget* w : ventana->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || !dynamic_cast<Control*>(w) || ventana->rect().contains(w->geometry()))
            continue;
        const QRect r = w->geometry();
        malos << QStringLiteral("%1 (%2,%3 %4x%5) cortado por el borde de la ventana (%6x%7)").arg(nombre(w))
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(ventana->width()).arg(ventana->height());
    }
    return malos;
}

// The window's frame, title bar included, where the windows' area does not
// show it and its scroll bars do not reach.
QStringList fueraDeAlcance(Form& f)
{
    QMdiSubWindow* sub = f.subWindow();
    if (!sub || !sub->mdiArea())
        return {QStringLiteral("%1 sin su lugar en el área de ventanas").arg(f.objectName())};
    QMdiArea* area = sub->mdiArea();
    QRect alcance = area->viewport()->rect();
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    if (h->isVisible())
        alcance.adjust(h->minimum() - h->value(), 0, h->maximum() - h->value(), 0);
    if (v->isVisible())
        alcance.adjust(0, v->minimum() - v->value(), 0, v->maximum() - v->value());
    const QRect r = sub->geometry();
    if (alcance.contains(r))
        return {};
    return {QStringLiteral("la ventana (%1,%2 %3x%4) fuera de lo que el área muestra o alcanza (%5,%6 %7x%8)")
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                .arg(alcance.x()).arg(alcance.y()).arg(alcance.width()).arg(alcance.height())};
}

// The widget drawn on top at p (in w's coordinates): the last shown child
// that holds p, down to the deepest, whether it takes the mouse or not.
QWidget* encimaEn(QWidget* w, QPoint p)
{
    const QObjectList& hijos = w->children();
    for (qsizetype i = hijos.size(); i-- > 0;) {
        auto* h = qobject_cast<QWidget*>(hijos[i]);
        if (h && !h->isWindow() && h->isVisible() && h->geometry().contains(p))
            return encimaEn(h, p - h->pos());
    }
    return w;
}

// The shown controls of vista (a window, or a panel laid over it) whose
// visible centre, the middle of what their containers let show of them, lies
// under another control: a click there lands on that one, and what is drawn
// there hides the control's face (a label over a button's caption). A shape
// or a line is drawn under what it marks; a container's own controls lie over
// it by right.
QStringList centrosTapados(QWidget* vista)
{
    QWidget* ventana = vista;
    while (!qobject_cast<Form*>(ventana) && ventana->parentWidget())
        ventana = ventana->parentWidget();
    QStringList malos;
    for (QWidget* w : vista->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(dynamic_cast<Control*>(w) || qobject_cast<QChartView*>(w)) || qobject_cast<Shape*>(w)
            || qobject_cast<Line*>(w))
            continue;
        QRect r = w->rect();
        for (QWidget* p = w; p != ventana && p->parentWidget(); p = p->parentWidget()) {
            r.translate(p->pos());
            r &= p->parentWidget()->rect();
        }
        if (r.isEmpty()) {
            malos << QStringLiteral("%1 fuera de la vista de sus contenedores").arg(nombre(w));
            continue;
        }
        const QPoint centro = r.center();
        const QWidget* arriba = encimaEn(ventana, centro);
        if (arriba != w && !w->isAncestorOf(arriba))
            malos << QStringLiteral("%1: su centro (%2,%3) bajo %4").arg(nombre(w)).arg(centro.x()).arg(centro.y())
                         .arg(nombre(arriba));
    }
    return malos;
}

// Runs revisar on a window at each size it has as a normal window (a section
// window in the maximised main window), maximised, and with the main window
// full screen; como names the state.
void enCadaTamanio(Form& f, const std::function<void(const QString& como)>& revisar)
{
    frmPrincipal& p = frmPrincipal::instance();
    if (&f != &p)
        p.setWindowState(vbMaximized);
    for (const QSize tam : kTamanios) {
        f.setWindowState(vbNormal);
        f.Move(0, 0, tam.width() * 15, tam.height() * 15);
        ui::pump();
        revisar(QStringLiteral("%1x%2").arg(tam.width()).arg(tam.height()));
    }
    f.setWindowState(vbMaximized);
    ui::pump();
    revisar(QStringLiteral("maximizada"));
    p.mnuPantComp_Click();
    ui::pump();
    revisar(QStringLiteral("pantalla completa"));
    p.mnuPantComp_Click();
    f.setWindowState(vbNormal);
    ui::pump();
}

void llenarRotulos(const QString& d)
{
    const qint64 iva = TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A001"}, {"codbarras1", "7790001"}, {"nombre", "Arroz largo"}, {"stock", "10"},
                                         {"subtotal", "100"}, {"idtipoiva", QString::number(iva)}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana"}});
    // A customer's account and cash sales of the day, enough to fill the
    // lists, and sales to return at every size.
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Bodega Sur"}, {"tel1", "4455"}});
    auto venta = [&](int i, const char* cliente, const char* tipo, const char* detalle, const char* total) {
        TestData::insertRow(d, "Ventas", {{"fecha", QStringLiteral("%1/12/2026").arg(1 + i % 14, 2, 10, QLatin1Char('0'))},
                                          {"hora", QStringLiteral("1%1:30").arg(i % 10)}, {"idcliente", cliente},
                                          {"tipo", tipo}, {"descripcion", detalle}, {"total", total},
                                          {"numcomp", QStringLiteral("F-%1").arg(i, 6, 10, QLatin1Char('0'))}});
    };
    for (int i = 0; i < 40; ++i) {
        venta(i, "1", "Credito", "Factura crédito", "$ 12.345,67");
        venta(i, "0", "Contado", "Factura contado", "$ 50,00");
    }
    venta(40, "1", "Recibo", "Recibo", "$ 1.000,00");
    TestData::insertRow(d, "Usuarios", {{"nombre", "ana"}, {"categoria", "a581"}});
}

class RotulosTest : public PruebaPrincipal {
protected:
    RotulosTest() : PruebaPrincipal(llenarRotulos, Inicio::Cargada) {}
    void TearDown() override
    {
        frmUsuarios::unloadInstance(vbFormCode);
        frmConfig::unloadInstance(vbFormCode);
        frmFactura::unloadInstance(vbFormCode);
        frmRespaldo::unloadInstance(vbFormCode);
        frmAbout::unloadInstance(vbFormCode);
        PruebaPrincipal::TearDown();
    }

    SeamGuard<std::optional<QDateTime>> m_reloj{Clock::setFixed, QDateTime(QDate(2026, 12, 14), QTime(18, 0))};
};

TEST_F(RotulosTest, CaptionsFitOnOneLineAndNoControlIsCovered)
{
    ScriptedMsgBox boxes;
    const std::vector<std::pair<const char*, std::function<Form&()>>> ventanas = {
        {"frmPrincipal", [] () -> Form& { return frmPrincipal::instance(); }},
        {"frmVentas", [] () -> Form& { return frmVentas::instance(); }},
        {"frmArticulos", [] () -> Form& { return frmArticulos::instance(); }},
    };
    for (const auto& [cual, abrir] : ventanas) {
        Form& f = abrir();
        f.Show();
        ui::pump();
        // The layout follows the window's size.
        for (const QSize tam : kTamanios) {
            if (&f != &frmPrincipal::instance())
                f.Move(0, 0, tam.width() * 15, tam.height() * 15);
            ui::pump();
            const QStringList malos = rotulosQueNoCaben(&f) + controlesTapados(&f) + columnasCortadas(&f);
            EXPECT_TRUE(malos.isEmpty()) << cual << " " << tam.width() << "x" << tam.height() << ":\n  "
                                         << malos.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

TEST_F(RotulosTest, TheUsersDialogShowsItsCaptionsAndColumnsWhole)
{
    ScriptedMsgBox boxes;
    frmUsuarios& f = frmUsuarios::instance();
    f.Show();
    ASSERT_TRUE(ui::waitUntil([&] { return f.LVUsuarios->ListItems().Count() == 1; }));
    ui::pump();
    const QStringList malos = rotulosQueNoCaben(&f) + controlesTapados(&f) + columnasCortadas(&f);
    EXPECT_TRUE(malos.isEmpty()) << malos.join(QStringLiteral("\n  ")).toStdString();
}

TEST_F(RotulosTest, TheStatisticsWindowShowsItsChartWholeAtEverySize)
{
    ScriptedMsgBox boxes;
    frmPrincipal::instance().Show();
    frmStats& f = frmStats::instance();
    f.Show();
    ui::pump();
    enCadaTamanio(f, [&](const QString& como) {
        const QStringList malos = rotulosQueNoCaben(&f) + controlesTapados(&f) + graficosCortados(&f)
            + diasCortados(f.Chart1);
        EXPECT_TRUE(malos.isEmpty()) << como.toStdString() << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
    });
}

TEST_F(RotulosTest, TheSaleWindowShowsEveryFrameWholeNormalAndMaximised)
{
    ScriptedMsgBox boxes;
    frmPrincipal::instance().Show();
    frmVentas& f = frmVentas::instance();
    f.Show();
    ui::pump();
    enCadaTamanio(f, [&](const QString& como) {
        const QStringList malos = partesCortadas(&f) + controlesTapados(&f);
        EXPECT_TRUE(malos.isEmpty()) << como.toStdString() << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
    });
}

TEST_F(RotulosTest, TheStatusBarShowsEveryPanelWhole)
{
    ScriptedMsgBox boxes;
    frmPrincipal& p = frmPrincipal::instance();
    p.Show();
    ui::pump();
    enCadaTamanio(p, [&](const QString& como) {
        const QStringList malos = panelesCortados(p.SB1);
        EXPECT_TRUE(malos.isEmpty()) << como.toStdString() << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
    });
}

// The main window shown, restored, at this outer size in pixels.
frmPrincipal& principalRestaurada(QSize tam)
{
    frmPrincipal& p = frmPrincipal::instance();
    p.Show();
    p.setWindowState(vbNormal);
    p.Move(0, 0, tam.width() * 15, tam.height() * 15);
    ui::pump();
    return p;
}

// A window to judge: how it opens, what is judged (the window, or the
// customer picker laid over it) and how it closes.
struct CasoVentana {
    const char* cual;
    std::function<Form&()> abrir;
    std::function<QWidget*()> vista;
    std::function<void()> cerrar;

    template <class T>
    static CasoVentana ventana(const char* cual)
    {
        return {cual, [] () -> Form& { return T::instance(); }, [] () -> QWidget* { return &T::instance(); },
                [] { T::unloadInstance(); }};
    }
    template <class T>
    static CasoVentana selector(const char* cual)
    {
        return {cual,
                [] () -> Form& {
                    T& f = T::instance();
                    f.Show();
                    f.cmdCliente_Click();
                    return f;
                },
                [] () -> QWidget* { return T::instance().picClientes; }, [] { T::unloadInstance(); }};
    }
};

// The main window restored on an 800x600 screen (640x480), the windows opened
// in it or before, in the maximised main window: the windows it holds, and the
// customer pickers over theirs, show every control whole and apart, their lists
// show rows, and the windows' area reaches every part of them.
TEST_F(RotulosTest, EveryWindowIsWholeAndWithinReachInASmallMainWindow)
{
    ScriptedMsgBox boxes;
    frmPrincipal& p = principalRestaurada(QSize(640, 480));
    const std::vector<CasoVentana> casos = {
        CasoVentana::ventana<frmVentas>("frmVentas"),
        CasoVentana::selector<frmVentas>("frmVentas, selector de clientes"),
        CasoVentana::ventana<frmClientes>("frmClientes"),
        CasoVentana::ventana<frmProveedores>("frmProveedores"),
        CasoVentana::selector<frmEstados>("frmEstados, selector de clientes"),
        CasoVentana::ventana<frmEstados>("frmEstados"),
        CasoVentana::ventana<frmArticulos>("frmArticulos"),
        CasoVentana::ventana<frmStats>("frmStats"),
    };
    // The main window's size when the window opens.
    for (const QSize antes : {QSize(640, 480), QSize(800, 600)}) {
        for (const CasoVentana& c : casos) {
            p.Move(0, 0, antes.width() * 15, antes.height() * 15);
            ui::pump();
            Form& f = c.abrir();
            f.Show();
            ui::pump();
            p.Move(0, 0, 640 * 15, 480 * 15);
            ui::pump();
            QWidget* vista = c.vista();
            ASSERT_TRUE(vista->isVisible()) << c.cual;
            const QStringList malos = controlesTapados(vista) + controlesEncimados(vista) + listasSinFilas(vista)
                + partesCortadas(&f) + fueraDeAlcance(f);
            EXPECT_TRUE(malos.isEmpty()) << c.cual << ", abierta a " << antes.width() << "x" << antes.height()
                                         << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
            c.cerrar();
            ui::pump();
        }
    }
}

// A state of a window, reached from the one before it: what brings it, and
// what is judged in it (the window, or the panel laid over it).
struct Paso {
    const char* cual;
    std::function<void()> entrar;
    std::function<QWidget*()> vista = {};   // the window when none
};

struct Recorrido {
    const char* cual;
    std::function<Form&()> abrir;
    std::vector<Paso> pasos;
    std::function<void()> cerrar;
};

template <class T>
Recorrido recorrido(const char* cual, std::vector<Paso> pasos)
{
    for (Paso& p : pasos)
        if (!p.vista)
            p.vista = [] () -> QWidget* { return &T::instance(); };
    pasos.insert(pasos.begin(), Paso{"recién abierta", [] {}, [] () -> QWidget* { return &T::instance(); }});
    return {cual, [] () -> Form& { return T::instance(); }, std::move(pasos), [] { T::unloadInstance(); }};
}

// In the main window restored at 640x480, each section window, normal (fitted
// to the area) and maximised, in each of its states: no control has another
// one over the middle of what shows of it, so that a click on any caption
// reaches its control.
TEST_F(RotulosTest, NoControlLiesOverAnotherInASmallMainWindowNormalOrMaximised)
{
    ScriptedMsgBox boxes;
    principalRestaurada(QSize(640, 480));
    auto estados = [] { return &frmEstados::instance(); };
    auto articulos = [] { return &frmArticulos::instance(); };
    auto ventas = [] { return &frmVentas::instance(); };
    const std::vector<Recorrido> ventanas = {
        recorrido<frmVentas>("frmVentas", {
            {"selector de clientes", [=] { ventas()->cmdCliente_Click(); }, [=] { return ventas()->picClientes; }},
            {"cliente nuevo", [=] { ventas()->cmdAgregarCliente_Click(); }, [=] { return ventas()->picNuevoCliente; }},
            {"de vuelta", [=] {
                 ventas()->cmdCancelarCliente_Click();
                 ventas()->cmdCancelar_Click();
             }},
        }),
        recorrido<frmEstados>("frmEstados", {
            {"caja", [=] { estados()->cmdCaja_Click(); }},
            {"selector de clientes", [=] {
                 estados()->cmdCaja_Click();
                 estados()->cmdCliente_Click();
             }, [=] { return estados()->picClientes; }},
            {"estado de cuenta", [=] { estados()->cmdAceptar_Click(); }},
            {"recibo", [=] { estados()->cmdRecibo_Click(); }},
            {"devolución", [=] {
                 estados()->cmdAgregar_Click();   // (no amount: nothing is stored)
                 estados()->cmdDevolucion_Click();
             }},
            {"ventas contado", [=] {
                 estados()->cmdCancelarDevolver_Click();
                 estados()->cmdContado_Click();
             }},
            {"ventas contado, devolución", [=] { estados()->cmdDevolucion_Click(); }},
        }),
        recorrido<frmArticulos>("frmArticulos", {
            {"búsqueda", [=] { articulos()->cmdBuscar_Click(); }, [=] { return articulos()->picBuscarClientes; }},
            {"nueva categoría", [=] {
                 articulos()->cmdCancelarArt_Click();
                 ComboBox* filtro = articulos()->cboxFiltrarCategoria;
                 filtro->setListIndex(filtro->ListCount() - 1);
             }, [=] { return articulos()->picNuevaCategoria; }},
        }),
        recorrido<frmClientes>("frmClientes", {
            {"búsqueda", [] { frmClientes::instance().cmdBuscar_Click(); },
             [] { return frmClientes::instance().picBuscarClientes; }},
        }),
        recorrido<frmProveedores>("frmProveedores", {
            {"búsqueda", [] { frmProveedores::instance().cmdBuscar_Click(); },
             [] { return frmProveedores::instance().picBuscarClientes; }},
        }),
        recorrido<frmStats>("frmStats", {}),
    };
    for (const Recorrido& r : ventanas) {
        for (const int estado : {vbNormal, vbMaximized}) {
            Form& f = r.abrir();
            f.Show();
            f.setWindowState(estado);
            ui::pump();
            for (const Paso& paso : r.pasos) {
                paso.entrar();
                ui::pump();
                QWidget* vista = paso.vista();
                ASSERT_TRUE(vista->isVisible()) << r.cual << ", " << paso.cual;
                const QStringList malos = centrosTapados(vista);
                EXPECT_TRUE(malos.isEmpty()) << r.cual << (estado == vbNormal ? "" : " maximizada") << ", " << paso.cual
                                             << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
            }
            r.cerrar();
            ui::pump();
        }
    }
}

// The dialogs: the options window on each of its pages, the users window, the
// invoice designer and its two dialogs, the backup window, the calculator and
// the about box.
TEST_F(RotulosTest, NoControlOfADialogLiesOverAnother)
{
    ScriptedMsgBox boxes;
    ASSERT_TRUE(CrearCarpetaFacturas());
    principalRestaurada(QSize(640, 480));
    auto revisar = [](const QString& cual, QWidget* vista) {
        ui::pump();
        const QStringList malos = centrosTapados(vista);
        EXPECT_TRUE(malos.isEmpty()) << cual.toStdString() << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
    };
    {
        frmConfig& f = frmConfig::instance();
        f.Show();
        for (int i = 1; i <= f.TVOpciones->NodeCount(); ++i) {
            f.TVOpciones->setSelectedNode(i);
            f.TVOpciones_NodeClick(i);
            revisar(QStringLiteral("frmConfig, página %1").arg(i), &f);
        }
        frmConfig::unloadInstance();
    }
    {
        frmUsuarios& f = frmUsuarios::instance();
        f.Show();
        ASSERT_TRUE(ui::waitUntil([&] { return f.LVUsuarios->ListItems().Count() == 1; }));
        revisar(QStringLiteral("frmUsuarios"), &f);
        frmUsuarios::unloadInstance();
    }
    {
        frmFactura& f = frmFactura::instance();
        f.Show();
        revisar(QStringLiteral("frmFactura"), &f);
        QStringList vistos;
        SeamGuard modal(
            Form::setModalRunner,
            [&](Form& d) {
                vistos << QString::fromLatin1(d.metaObject()->className());
                revisar(vistos.last(), &d);
                d.Unload();
            },
            modalRunnerInUse());
        f.cmdInsEtiqueta_Click();
        f.cmdAdminCampos_Click();
        modal.restore();
        EXPECT_EQ(vistos, QStringList({"frmFacturaEtiqueta", "frmFacturaAdmin"}));
        frmFactura::unloadInstance();
    }
    const std::vector<std::pair<const char*, std::function<Form&()>>> otros = {
        {"frmRespaldo", [] () -> Form& { return frmRespaldo::instance(); }},
        {"frmCalc", [] () -> Form& { return frmCalc::instance(); }},
        {"frmAbout", [] () -> Form& { return frmAbout::instance(); }},
    };
    for (const auto& [cual, abrir] : otros) {
        Form& f = abrir();
        f.Show();
        revisar(QString::fromLatin1(cual), &f);
        f.Unload();
        ui::pump();
    }
}

// The chart in a 640x480 main window, the window normal (fitted to the area)
// and maximised: every day of a month of 31 reads under it.
TEST_F(RotulosTest, TheStatisticsWindowShowsEveryDayInASmallMainWindow)
{
    ScriptedMsgBox boxes;
    principalRestaurada(QSize(640, 480));
    frmStats& f = frmStats::instance();
    f.Show();
    for (const int estado : {vbNormal, vbMaximized}) {
        f.setWindowState(estado);
        ui::pump();
        ASSERT_EQ(f.Filas().size(), 31);
        const QStringList malos = diasCortados(f.Chart1) + graficosCortados(&f);
        EXPECT_TRUE(malos.isEmpty()) << (estado == vbNormal ? "normal" : "maximizada") << ":\n  "
                                     << malos.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The windows that set a smallest size, made as small as they let: every
// control whole, apart and within reach, and three rows in each list.
TEST_F(RotulosTest, AtItsSmallestAWindowKeepsEveryControlWholeAndApart)
{
    ScriptedMsgBox boxes;
    principalRestaurada(QSize(640, 480));
    const std::vector<CasoVentana> casos = {
        CasoVentana::ventana<frmVentas>("frmVentas"),     CasoVentana::ventana<frmClientes>("frmClientes"),
        CasoVentana::ventana<frmProveedores>("frmProveedores"), CasoVentana::ventana<frmEstados>("frmEstados"),
        CasoVentana::ventana<frmArticulos>("frmArticulos"),
    };
    for (const CasoVentana& c : casos) {
        Form& f = c.abrir();
        f.Show();
        ui::pump();
        QMdiSubWindow* sub = f.subWindow();
        sub->resize(1, 1);
        ui::pump();
        ASSERT_EQ(sub->size(), sub->minimumSize()) << c.cual;
        const QStringList malos = controlesTapados(&f) + controlesEncimados(&f) + centrosTapados(&f) + listasSinFilas(&f)
            + partesCortadas(&f) + fueraDeAlcance(f);
        EXPECT_TRUE(malos.isEmpty()) << c.cual << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
        c.cerrar();
        ui::pump();
    }
}

// The windows' area follows the focus: after a barcode read in the sale
// window, which the small main window shows in part, "Agregar" (which the hit
// gives the focus) is scrolled into sight.
TEST_F(RotulosTest, AfterABarcodeHitTheAreaShowsTheFocusedAddButton)
{
    ScriptedMsgBox boxes;
    principalRestaurada(QSize(640, 480));
    frmVentas& f = frmVentas::instance();
    f.Show();
    ui::pump();
    QWidget* vista = f.subWindow()->mdiArea()->viewport();
    auto aLaVista = [&](QWidget* w) {
        return vista->rect().contains(QRect(w->mapTo(vista, QPoint(0, 0)), w->size()));
    };
    ASSERT_TRUE(aLaVista(f.txtBuscar));
    ASSERT_FALSE(aLaVista(f.cmdAgregar));
    f.txtBuscar->SetFocus();
    QTest::keyClicks(f.txtBuscar, QStringLiteral("7790001"));
    QTest::keyClick(f.txtBuscar, Qt::Key_Return);
    ui::pump();
    ASSERT_EQ(QApplication::focusWidget(), f.cmdAgregar);
    EXPECT_TRUE(aLaVista(f.cmdAgregar));
}

// A window maximised in a large main window and restored once the main
// window has shrunk fits the area again, down to the size its layout needs.
TEST_F(RotulosTest, AWindowRestoredAfterTheMainWindowShrankFitsItsArea)
{
    ScriptedMsgBox boxes;
    frmPrincipal& p = principalRestaurada(QSize(1280, 1000));
    frmVentas& f = frmVentas::instance();
    f.Show();
    ui::pump();
    f.setWindowState(vbMaximized);
    ui::pump();
    p.Move(0, 0, 640 * 15, 480 * 15);
    ui::pump();
    f.setWindowState(vbNormal);
    ui::pump();
    QMdiSubWindow* sub = f.subWindow();
    const QSize area = sub->mdiArea()->viewport()->size();
    EXPECT_LE(sub->width(), std::max(area.width(), sub->minimumWidth()));
    EXPECT_LE(sub->height(), std::max(area.height(), sub->minimumHeight()));
    const QStringList malos = controlesTapados(&f) + controlesEncimados(&f) + partesCortadas(&f) + fueraDeAlcance(f);
    EXPECT_TRUE(malos.isEmpty()) << malos.join(QStringLiteral("\n  ")).toStdString();
}

// A window opened in the small main window after one that the area was
// scrolled for has closed: the area starts again at its origin, with no
// scroll bar for a window that fits.
TEST_F(RotulosTest, AWindowThatFitsOpensWithNoScrollBarAfterAScrolledOneClosed)
{
    ScriptedMsgBox boxes;
    principalRestaurada(QSize(640, 480));
    frmVentas::instance().Show();
    ui::pump();
    QMdiArea* area = frmVentas::instance().subWindow()->mdiArea();
    QScrollBar* h = area->horizontalScrollBar();
    ASSERT_TRUE(h->isVisible());
    h->setValue(h->maximum());
    // (as a section command does: one closes, the next opens at once)
    frmVentas::unloadInstance();
    frmClientes& f = frmClientes::instance();
    f.Show();
    ui::pump();
    ASSERT_LE(f.subWindow()->width(), area->viewport()->width());
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(f.subWindow()->x(), 0);
}

// Returns the first row of the list in return mode, answering the voucher
// question with No.
void devolverPrimera(frmEstados& e, ListView* lv, ScriptedMsgBox& boxes)
{
    e.cmdDevolucion_Click();
    ListItem* it = lv->ListItems().Item(1);
    it->setChecked(true);
    boxes.expect(QStringLiteral("Desea imprimir el comprobante?\n%1 - %2 - %3").arg(it->Text(), it->SubItems(1), it->SubItems(2)),
                 vbQuestion, vbNo);
    e.cmdContinuarDev_Click();
}

TEST_F(RotulosTest, TheAccountListsShowEveryColumnWholeInEveryMode)
{
    ScriptedMsgBox boxes;
    frmPrincipal::instance().Show();
    frmEstados& e = frmEstados::instance();
    e.Show();
    ui::pump();
    const std::vector<std::pair<const char*, std::function<void()>>> modos = {
        {"selector de clientes", [&] { e.cmdCliente_Click(); }},
        {"estado de cuenta", [&] { e.cmdAceptar_Click(); }},
        {"estado, devolución", [&] { e.cmdDevolucion_Click(); }},
        {"estado, devolución cancelada", [&] { e.cmdCancelarDevolver_Click(); }},
        {"estado, tras devolver", [&] { devolverPrimera(e, e.LVEstado, boxes); }},
        {"ventas contado", [&] { e.cmdContado_Click(); }},
        {"ventas contado, devolución", [&] { e.cmdDevolucion_Click(); }},
        {"ventas contado, devolución cancelada", [&] { e.cmdCancelarDevolver_Click(); }},
        {"ventas contado, tras devolver", [&] { devolverPrimera(e, e.LVEstadoContado, boxes); }},
        {"planilla de caja", [&] {
             e.cmdCaja_Click();
             e.DTPDesde->setDateValue(QDate(2026, 12, 1));
             e.cmdVerCaja_Click();
             e.cmdCaja_Click();
         }},
    };
    enCadaTamanio(e, [&](const QString& como) {
        for (const auto& [modo, entrar] : modos) {
            entrar();
            ui::pump();
            const QStringList malos = columnasCortadas(&e);
            EXPECT_TRUE(malos.isEmpty()) << como.toStdString() << ", " << modo << ":\n  "
                                         << malos.join(QStringLiteral("\n  ")).toStdString();
        }
    });
}

}  // namespace
