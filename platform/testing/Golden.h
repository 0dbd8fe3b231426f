#pragma once
// Golden files: a test's output compared with a file kept in the source tree.
//
//   EXPECT_GOLDEN(doc->toText(), "platform/print/testdata/two_pages.txt");
//
// The path is relative to the source tree: CORVO_SOURCE_DIR (set by CTest) or,
// for a test program started by hand from any folder, the source tree its
// build tree was configured from.
// With CORVO_UPDATE_GOLDEN=1 in the environment the file is (re)written from
// the output instead, and the check passes; review the diff before committing.
#include <QString>

#include <gtest/gtest.h>

namespace golden {
// The source tree; empty when it cannot be found.
QString sourceRoot();
QString sourcePath(const QString& relativePath);
::testing::AssertionResult matches(const QString& actual, const QString& relativePath);
}

#define EXPECT_GOLDEN(actual, relativePath) EXPECT_TRUE(::golden::matches((actual), (relativePath)))
