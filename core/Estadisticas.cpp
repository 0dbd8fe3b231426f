#include "core/Estadisticas.h"

#include <QDate>

#include "data/Importe.h"
#include "data/frmBases.h"
#include "core/LeerFilas.h"

int DiasDelMes(int anio, int mes) { return QDate(anio, mes, 1).daysInMonth(); }

double AporteDelDia(const QString& tipo, const QString& total)
{
    int signo = 0;
    if (tipo == QLatin1String("Contado") || tipo == QLatin1String("Credito"))
        signo = 1;
    else if (tipo == QLatin1String("DevContado") || tipo == QLatin1String("NotaCredito"))
        signo = -1;
    if (signo == 0)
        return 0;
    bool ok = false;
    const double v = LeerImporteGuardado(total, &ok);
    return ok ? signo * v : 0;
}

std::vector<double> VentasPorDia(int anio, int mes)
{
    const int dias = DiasDelMes(anio, mes);
    // Sums in whole cents, so thirty thousand rows add up exactly.
    std::vector<long long> centavos(dias, 0);
    frmBases& b = frmBases::instance();
    // the filter compares the dates as "yyyy/mm/dd", so the ends are written so
    const QString desde = QDate(anio, mes, 1).toString(QStringLiteral("yyyy/MM/dd"));
    const QString hasta = QDate(anio, mes, dias).toString(QStringLiteral("yyyy/MM/dd"));
    LeerFilasFiltradas(b.datVentas,
                       {{QStringLiteral("fecha"), Recordset::Condition::AtLeast, desde, true},
                        {QStringLiteral("fecha"), Recordset::Condition::AtMost, hasta, true}},
                       {&b.camVentFecha, &b.camVentTipo, &b.camVentTotal}, [&] {
                           const QDate d = QDate::fromString(b.camVentFecha.Text(), QStringLiteral("dd/MM/yyyy"));
                           if (!d.isValid() || d.year() != anio || d.month() != mes)
                               return;
                           const double v = AporteDelDia(b.camVentTipo.Text(), b.camVentTotal.Text());
                           centavos[d.day() - 1] += static_cast<long long>(v >= 0 ? v * 100 + 0.5 : v * 100 - 0.5);
                       });
    std::vector<double> r(dias);
    for (int i = 0; i < dias; ++i)
        r[i] = centavos[i] / 100.0;
    return r;
}
