// The test programs' precompiled headers without Qt Widgets: the libraries' set and GoogleTest.
#include "cmake/pch_core.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/testing/main/TextoEnPruebas.h"
