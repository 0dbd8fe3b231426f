// Every caption of the laid-out windows fits on one line inside its control,
// at the fonts the windows were designed with (Tahoma 8 pt = 11 pixels).
// A caption that does not fit wraps (buttons) or is cut (labels, boxes).
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/frmPrincipal.h"
#include "articles/frmArticulos.h"
#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "sales/frmVentas.h"

static void cargarRecursos() { Q_INIT_RESOURCE(app); }

namespace {

QString sinMarcas(QString s)
{
    s.replace(QLatin1String("&&"), QLatin1String("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

QString nombre(const QWidget* w)
{
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty())
            n = p->objectName() + QLatin1Char('.') + n;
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

void llenar(const QString& d)
{
    const qint64 iva = TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A001"}, {"nombre", "Arroz largo"}, {"stock", "10"},
                                         {"subtotal", "100"}, {"idtipoiva", QString::number(iva)}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana"}});
}

class RotulosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cargarRecursos();
        Settings::setFileOverride(m_settings.filePath("corvo.ini"));
        m_data = std::make_unique<TestData>(llenar);
    }
    void TearDown() override
    {
        frmVentas::unloadInstance(vbFormCode);
        frmArticulos::unloadInstance(vbFormCode);
        frmPrincipal::unloadInstance(vbFormCode);
        ui::pump();
        m_data.reset();
        Settings::setFileOverride(QString());
    }

    QTemporaryDir m_settings;
    FakePrinters m_printers{{"Ticketera"}};
    std::unique_ptr<TestData> m_data;
};

TEST_F(RotulosTest, EveryCaptionOfTheLaidOutWindowsFitsOnOneLine)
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
        const QStringList malos = rotulosQueNoCaben(&f);
        EXPECT_TRUE(malos.isEmpty()) << cual << ":\n  " << malos.join(QStringLiteral("\n  ")).toStdString();
    }
}

}  // namespace
