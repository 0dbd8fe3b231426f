// Main of the test programs of the folders below the windows (data/): a
// QCoreApplication around GoogleTest, no widgets linked. A notice to the user
// (platform/system/Avisos.h) that no test expected fails the test.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/system/Avisos.h"
#include "platform/testing/main/Salida.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    setReceptorAvisos([](const QString& texto, TipoAviso) {
        ADD_FAILURE() << "Aviso que ningún test esperaba: \"" << texto.toStdString() << "\"";
    });
    const int resultado = RUN_ALL_TESTS();
    setReceptorAvisos(nullptr);
    return EstadoDeSalida(resultado);
}
