#pragma once
// The statistics section: a chart of one month with one bar per day, each
// the day's net sales (core/Estadisticas.h). "Visualizar" charts the month
// and year chosen in the picker; the window opens on the current month.
#include "platform/forms/Form.h"

#include <QFont>

#include <vector>

class BotonOrv;
class DTPicker;
class Frame;
class Label;
class PictureBox;
class QBarSet;
class QGraphicsSimpleTextItem;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QValueAxis;

class frmStats : public Form, public DefaultInstance<frmStats> {
    Q_OBJECT
public:
    frmStats();

    PictureBox* CoolTitulo = nullptr;
    PictureBox* picTitulo = nullptr;
    Label* lblTitulo = nullptr;
    Frame* frStats = nullptr;
    DTPicker* DTPFecha = nullptr;
    BotonOrv* cmdBuscar = nullptr;
    QChartView* Chart1 = nullptr;

    void Form_Load() override;
    void Form_Resize() override;
    void cmdBuscar_Click();

    // What the chart shows: its row labels and values.
    QStringList Filas() const;
    std::vector<double> Valores() const;
    // Whether the bars show the month read (false from the opening until its
    // month is read).
    bool MesLeido() const { return m_mesLeido; }

private:
    // The chart of one month: a bar per day with these values.
    void Graficar(const std::vector<double>& valores);
    // Puts the day numbers under the bars.
    void colocarDias();

    QChart* m_chart = nullptr;
    QBarSet* m_barras = nullptr;
    QBarCategoryAxis* m_ejeX = nullptr;
    QValueAxis* m_ejeY = nullptr;
    QFont m_letraDias;
    std::vector<QGraphicsSimpleTextItem*> m_dias;   // the chart's items
    bool m_mesLeido = false;
};
