/*
 * Writes the options window's custom tax and ticket header into frmBases's bound fields, each
 * inside EjecutarActo, whose Resultado is returned.
 */
#include "core/RegistroOpciones.h"

#include "data/frmBases.h"

Resultado GuardarImpuesto(const ImpuestoPersonalizado& i)
{
    // The tax flags are stored as "Si"/"No", while the ticket's bold marks below use "S"/"N".
    auto siNo = [](bool v) { return v ? QStringLiteral("Si") : QStringLiteral("No"); };
    return EjecutarActo([&] {
        frmBases& b = frmBases::instance();
        b.camImpUtilizar.setText(siNo(i.usar));
        b.camImpNombre.setText(i.nombre);
        b.camImpPorcentaje.setText(i.porcentaje);
        b.camImpSobreIVA.setText(siNo(i.sobreIva));
        b.camImpExisteIFiscal.setText(siNo(i.existeIFiscal));
    });
}

Resultado GuardarEncabezado(const EncabezadoTicket& e)
{
    return EjecutarActo([&] {
        frmBases& b = frmBases::instance();
        // Index i pairs e.lineas[i] and e.negritas[i] with the field numbered i + 1.
        BoundField* lineas[] = {&b.camTicLinea1, &b.camTicLinea2, &b.camTicLinea3, &b.camTicLinea4, &b.camTicLinea5};
        BoundField* negritas[] = {&b.camTicN1, &b.camTicN2, &b.camTicN3, &b.camTicN4, &b.camTicN5};
        for (size_t i = 0; i < 5; ++i)
            lineas[i]->setText(e.lineas[i]);
        for (size_t i = 0; i < 5; ++i)
            negritas[i]->setText(e.negritas[i] ? QStringLiteral("S") : QStringLiteral("N"));
    });
}
