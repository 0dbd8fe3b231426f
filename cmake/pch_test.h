// The test programs' precompiled headers: the libraries' set and GoogleTest.
#include "cmake/pch.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/testing/main/TextoEnPruebas.h"
