#pragma once
// Where tests put pictures and lists for people to look at: KORA_TEST_OUTPUT, or the temp folder.
#include <QString>

QString TestOutputPath(const QString& name);
