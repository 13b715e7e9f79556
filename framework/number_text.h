#pragma once
// Locale-independent number text: always the C locale ("1.5" stays "1.5" under a German locale).
//
//   QString s = FormatC("%.1f dB", -3.5);      // printf formats
//   double v = AtoF(text);                     // atof: leading number, 0 when none
//   int n = AtoI(text);                        // atoi
//   int k = ScanC("12 3.5", "%d %lf", &i, &d); // sscanf, returns the count of fields read

#include <QString>

QString FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
double AtoF(const QString& text);
int AtoI(const QString& text);
int ScanC(const char* input, const char* format, ...) __attribute__((format(scanf, 2, 3)));
