#include "tests/support/test_output.h"

#include <QDir>

QString TestOutputPath(const QString& name) {
    QString dir = qEnvironmentVariable("KORA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}
