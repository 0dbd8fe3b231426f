#include "platform/system/Errores.h"

#include <gtest/gtest.h>

TEST(Errores, OneTextPerNumber)
{
    const RuntimeError e = Error(ErrNum::InvalidPropertyValue);
    EXPECT_EQ(e.Number(), 380);
    EXPECT_EQ(e.Description(), QString::fromUtf8("El valor de la propiedad no es válido"));
    EXPECT_EQ(Error(ErrNum::PathNotFound, "/datos").Description(),
              QString::fromUtf8("No se ha encontrado la ruta de acceso: /datos"));
    EXPECT_EQ(TextoError(ErrNum::PrinterError), "Error de impresora");
    EXPECT_EQ(TextoError(4242), "Error 4242");
}
