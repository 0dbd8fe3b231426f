/*
 * Checks the message for a print job the server did not take: the document, the cause, the retry
 * hint and the stored note. Errors of any other type must give false and show nothing.
 */
#include "ui/AvisoImpresion.h"

#include "platform/print/PrintDevice.h"
#include "platform/system/Errores.h"
#include "platform/testing/ScriptedMsgBox.h"

#include <gtest/gtest.h>

namespace {

// What the user reads when the print server did not take a job: the printer,
// why, and what stands stored; any other error is the caller's to tell.
TEST(AvisoImpresion, NamesThePrinterWhyAndWhatIsStored)
{
    const struct {
        TrabajoNoEntregado error;
        const char* documento;
        const char* registrado;
        // The full expected text. The retry hint appears only in the SinRespuesta case. The stored
        // note follows a newline only when it is non-empty, so the third case ends at the first
        // sentence.
        const char* texto;
    } casos[] = {
        {TrabajoNoEntregado::Rechazado("Tickets", "no acepta trabajos"), "el ticket", "La venta quedó registrada.",
         "No se imprimió el ticket: la impresora \"Tickets\" no aceptó el trabajo (no acepta trabajos).\n"
         "La venta quedó registrada."},
        {TrabajoNoEntregado::SinRespuesta("Caja 2", 20), "el recibo", "El recibo quedó registrado.",
         "No se imprimió el recibo: la impresora \"Caja 2\" no respondió en 20 segundos. Si vuelve a responder, "
         "puede que el trabajo se imprima más tarde.\nEl recibo quedó registrado."},
        {TrabajoNoEntregado::Rechazado("Listas", "la cola de impresión no existe"), "el listado", "",
         "No se imprimió el listado: la impresora \"Listas\" no aceptó el trabajo (la cola de impresión no existe)."},
    };
    for (const auto& c : casos) {
        // Each case gets its own ScriptedMsgBox holding only that case's expected text and the
        // information icon.
        ScriptedMsgBox boxes;
        boxes.expect(QString::fromUtf8(c.texto), vbInformation);
        EXPECT_TRUE(AvisarTrabajoNoEntregado(c.error, QString::fromUtf8(c.documento), QString::fromUtf8(c.registrado)));
        // Both factories still carry the generic PrinterError number, so code that tests the
        // number treats these as print errors.
        EXPECT_EQ(c.error.Number(), ErrNum::PrinterError);
    }
    // ninguna is given no expectation: a plain Error with the same PrinterError number is not a
    // TrabajoNoEntregado, nor is a std::runtime_error, so both calls must give false without a
    // message.
    ScriptedMsgBox ninguna;
    EXPECT_FALSE(AvisarTrabajoNoEntregado(Error(ErrNum::PrinterError), "el ticket", "La venta quedó registrada."));
    EXPECT_FALSE(AvisarTrabajoNoEntregado(std::runtime_error("sin papel"), "el ticket"));
}

}  // namespace
