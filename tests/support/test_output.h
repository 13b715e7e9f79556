#pragma once
// Where tests put pictures and lists for people to look at: KORA_TEST_OUTPUT, or the build folder's
// test-output (never the shared temp folder, which a test leaves as it found it).
#include <QString>

QString TestOutputPath(const QString& name);
