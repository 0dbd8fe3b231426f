#pragma once
// The exit status of a test program. GoogleTest's own, except that a run with
// no failure and at least one skipped test ends with the status named by
// CORVO_SKIP_EXIT_CODE when that is set: CTest sets it together with the
// entry's SKIP_RETURN_CODE (cmake/CorvoModule.cmake), so a test that could not
// run shows as skipped there, never as passed, and a failure still fails.
#include <QtGlobal>
#include <gtest/gtest.h>

inline int EstadoDeSalida(int resultadoDeGoogleTest)
{
    bool ok = false;
    const int codigo = qEnvironmentVariableIntValue("CORVO_SKIP_EXIT_CODE", &ok);
    const ::testing::UnitTest& pruebas = *::testing::UnitTest::GetInstance();
    if (ok && resultadoDeGoogleTest == 0 && pruebas.skipped_test_count() > 0)
        return codigo;
    return resultadoDeGoogleTest;
}
