/*
 * Joins `name` onto KORA_TEST_OUTPUT, or onto the built-in default when that is empty, creating
 * the folder first.
 */
#include "tests/support/test_output.h"

#include <QDir>

QString TestOutputPath(const QString& name) {
    QString dir = qEnvironmentVariable("KORA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QStringLiteral(KORA_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}
