#include "statistics/frmStats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "button/BotonOrv.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Twips.h"
#include "platform/system/Clock.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"
#include "core/Estadisticas.h"
#include "ui/Controles.h"

namespace {

// The value axis of the chart: ticks a round step apart (1, 2 or 5 times a
// power of ten, at least 1) counted from zero, so that its labels, written as
// whole numbers, are all different; up to a multiple of the step at or above
// the highest value, over five units at least (a month without sales still
// shows a scale). Below zero the axis reaches the lowest value rounded to a
// tenth of the step: a small return under a big day takes a sliver, not a
// whole step.
void EjeRedondo(QValueAxis* eje, double minimo, double maximo)
{
    const double alcance = std::max(maximo - minimo, 5.0);
    const double veces[] = {1, 2, 5};
    double base = 1, paso = 1;
    for (int k = 0; alcance / paso > 5;) {
        k = (k + 1) % 3;
        if (k == 0)
            base *= 10;
        paso = veces[k] * base;
    }
    const double fino = paso >= 10 ? paso / 10 : 1;
    const double desde = minimo < 0 ? std::floor(minimo / fino) * fino : std::floor(minimo / paso) * paso;
    const double hasta = std::max(std::ceil(maximo / paso) * paso, std::ceil((desde + alcance) / paso) * paso);
    eje->setTickType(QValueAxis::TicksDynamic);
    eje->setTickAnchor(0);
    eje->setTickInterval(paso);
    eje->setRange(desde, hasta);
    eje->setLabelFormat(QStringLiteral("%.0f"));
}

}  // namespace

frmStats::frmStats()
{
    setMdiChild(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setClientSize(11880, 6000);

    std::tie(CoolTitulo, picTitulo, lblTitulo) = BandaTitulo(this, 30, 30, 11820, 11700, 6000);
    CoolTitulo->setFocusPolicy(Qt::StrongFocus);

    frStats = new Frame(this);
    frStats->setObjectName(QStringLiteral("frStats"));
    frStats->Move(30, 360, 11820, 5590);

    DTPFecha = new DTPicker(frStats, DTPicker::Date);
    DTPFecha->setObjectName(QStringLiteral("DTPFecha"));
    DTPFecha->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));   // month names in Spanish
    DTPFecha->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
    DTPFecha->Move(120, 180, 2400, 315);

    cmdBuscar = BotonOrv::Create(frStats, QStringLiteral("Visualizar"), 2640, 150, 1215, 375, QStringLiteral("cmdBuscar"));

    // One chart for the window's life: a bar per day, the days below and the
    // amounts to the left, each month put in place of the one before.
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_barras = new QBarSet(QStringLiteral("Ventas"));
    m_barras->setColor(QColor(49, 106, 197));
    auto* serie = new QBarSeries;
    serie->append(m_barras);
    serie->setBarWidth(0.7);
    m_chart->addSeries(serie);
    m_ejeX = new QBarCategoryAxis;
    // The day numbers under the bars are the window's own (colocarDias): the
    // axis' labels keep 8 pixels beside each number, and below 24 pixels a
    // day (under a 640-pixel screen's bars, 18) cut "10" to "...". The chart
    // keeps room for them under its axis.
    m_letraDias = QFont(QStringLiteral("Tahoma"));
    m_letraDias.setPixelSize(9);
    m_ejeX->setLabelsVisible(false);
    m_chart->setMargins(QMargins(4, 4, 4, 4 + QFontMetrics(m_letraDias).height()));
    m_chart->addAxis(m_ejeX, Qt::AlignBottom);
    serie->attachAxis(m_ejeX);
    m_ejeY = new QValueAxis;
    m_chart->addAxis(m_ejeY, Qt::AlignLeft);
    serie->attachAxis(m_ejeY);
    Chart1 = new QChartView(m_chart, frStats);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setGeometry(TwipsToPx(60), TwipsToPx(600), TwipsToPx(11710), TwipsToPx(4890));

    connect(cmdBuscar, &BotonOrv::Click, this, [this] { runHandler([this] { cmdBuscar_Click(); }); });
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { colocarDias(); });
}

// Each day's number centred under its bar, in the axis' colour, with a tick's
// length between them and the bars; every day's where there is room for the
// widest number beside its neighbours, otherwise every second's (or fifth's,
// or tenth's) from the first.
void frmStats::colocarDias()
{
    const QRectF area = m_chart->plotArea();
    const int n = int(m_dias.size());
    if (n == 0 || area.isEmpty())
        return;
    const qreal paso = area.width() / n;
    const qreal ancho = QFontMetricsF(m_letraDias).horizontalAdvance(QString::number(n)) + 2;
    int cada = 1;
    for (const int k : {1, 2, 5, 10}) {
        cada = k;
        if (paso * k >= ancho)
            break;
    }
    for (int i = 0; i < n; ++i) {
        QGraphicsSimpleTextItem* dia = m_dias[size_t(i)];
        const qreal centro = area.left() + (i + 0.5) * paso;
        dia->setPos(std::nearbyint(centro - dia->boundingRect().width() / 2), std::nearbyint(area.bottom() + 4));
        dia->setVisible(i % cada == 0);
    }
}

void frmStats::Form_Load()
{
    frStats->raise();
    CoolTitulo->SetFocus();
    setCaption(QString());
    lblTitulo->setCaption(QStringLiteral("Estadísticas de venta"));
    const QDate hoy = Clock::now().date();
    DTPFecha->setDateValue(hoy);
    // The month is read while the window is built and shown. The month and
    // its axes show with the window, and its bars once it is read (the
    // window paints meanwhile).
    m_mesLeido = false;
    std::shared_ptr<VentasPorDiaEnCurso> lectura;
    std::exception_ptr error;   // shown as the read's own, after the axes
    try {
        lectura = std::make_shared<VentasPorDiaEnCurso>(hoy.year(), hoy.month());
    } catch (...) {
        error = std::current_exception();
    }
    Graficar(std::vector<double>(DiasDelMes(hoy.year(), hoy.month()), 0.0));
    QMetaObject::invokeMethod(
        this,
        [this, lectura, error] {
            if (!isFormLoaded() || m_mesLeido)
                return;
            runHandler([&] {
                if (error)
                    std::rethrow_exception(error);
                const std::vector<double> valores = lectura->valores();
                if (isFormLoaded() && !m_mesLeido) {
                    Graficar(valores);
                    m_mesLeido = true;
                }
            });
        },
        Qt::QueuedConnection);
}

void frmStats::cmdBuscar_Click()
{
    CursorOcupado ocupado;
    const QDate d = DTPFecha->DateValue();
    const std::vector<double> valores = VentasPorDia(d.year(), d.month());
    Graficar(valores);
    m_mesLeido = true;
}

void frmStats::Graficar(const std::vector<double>& valores)
{
    QStringList dias;
    double maximo = 0, minimo = 0;
    for (size_t i = 0; i < valores.size(); ++i) {
        dias << QString::number(i + 1);
        maximo = std::max(maximo, valores[i]);
        minimo = std::min(minimo, valores[i]);
    }
    if (m_ejeX->categories() != dias) {
        m_ejeX->setCategories(dias);
        while (m_dias.size() > size_t(dias.size())) {
            delete m_dias.back();
            m_dias.pop_back();
        }
        while (m_dias.size() < size_t(dias.size())) {
            auto* dia = new QGraphicsSimpleTextItem(QString::number(m_dias.size() + 1), m_chart);
            dia->setFont(m_letraDias);
            dia->setBrush(m_ejeX->labelsBrush());
            m_dias.push_back(dia);
        }
        colocarDias();
    }
    if (m_barras->count() == qsizetype(valores.size())) {
        for (size_t i = 0; i < valores.size(); ++i)
            m_barras->replace(qsizetype(i), valores[i]);
    } else {
        m_barras->remove(0, m_barras->count());
        m_barras->append(QList<qreal>(valores.begin(), valores.end()));
    }
    EjeRedondo(m_ejeY, minimo, maximo);
    // A chart on screen is laid out at once, so that it is painted once with
    // its new bars and scale (it would be painted as it was, and again when
    // laid out).
    if (Chart1->isVisible())
        QCoreApplication::sendPostedEvents(m_chart, QEvent::LayoutRequest);
}

QStringList frmStats::Filas() const
{
    return m_ejeX->categories();
}

std::vector<double> frmStats::Valores() const
{
    std::vector<double> v;
    for (qsizetype i = 0; i < m_barras->count(); ++i)
        v.push_back(m_barras->at(i));
    return v;
}

void frmStats::Form_Resize()
{
    // A window too small for these sizes keeps the layout as far as it got
    // (a negative size stops it, as the controls' own sizes do).
    try {
        CoolTitulo->setWidth(Width() - 160);
        picTitulo->setWidth(CoolTitulo->Width() - 60);
        frStats->setWidth(CoolTitulo->Width());
        const int anchoGrafico = frStats->Width() - 110;
        if (anchoGrafico < 0)
            return;
        Chart1->resize(TwipsToPx(anchoGrafico), Chart1->height());
        // The rule measures the outer window, caption bar included: the frame
        // keeps inside the window, as far above its lower edge as the title
        // band is below its top, so that the day labels under the chart show.
        frStats->setHeight(qMin(Height() - 410, ScaleHeight() - frStats->Top() - 30));
        const int altoGrafico = frStats->Height() - 700;
        if (altoGrafico < 0)
            return;
        Chart1->resize(Chart1->width(), TwipsToPx(altoGrafico));
    } catch (const RuntimeError&) {
    }
}
