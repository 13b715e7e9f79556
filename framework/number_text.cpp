/*
 * Wraps vsnprintf, strtod, strtoll and vsscanf so that each runs under the C locale. CLocaleScope
 * switches that locale in for the calling thread and restores the previous one when the call ends.
 */
#include "framework/number_text.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The C locale, switched in for this thread only while a call formats or scans.
class CLocaleScope {
  public:
    CLocaleScope() {
        // Created once and shared by every thread; uselocale changes only the calling thread and
        // returns its previous locale.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        m_prev = uselocale(cLocale);
    }
    ~CLocaleScope() { uselocale(m_prev); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t m_prev;
};

} // namespace

QString FormatC(const char* format, ...) {
    CLocaleScope scope;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a copy is kept for the second pass when the text is too
    // long.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    QString result;
    if (n < 0) {
        result = QString();
    } else if (static_cast<size_t>(n) < sizeof small) {
        result = QString::fromUtf8(small, n);
    } else {
        // n + 1 bytes leaves room for the terminator: 300 characters need 301 bytes.
        QByteArray big(n + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, copy);
        result = QString::fromUtf8(big.constData(), n);
    }
    va_end(copy);
    return result;
}

double AtoF(const QString& text) {
    CLocaleScope scope;
    const QByteArray bytes = text.toUtf8();
    return std::strtod(bytes.constData(), nullptr);
}

int AtoI(const QString& text) {
    CLocaleScope scope;
    const QByteArray bytes = text.toUtf8();
    const long long v = std::strtoll(bytes.constData(), nullptr, 10);
    // The long long value is narrowed to int.
    return static_cast<int>(v);
}

int ScanC(const char* input, const char* format, ...) {
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int n = std::vsscanf(input, format, args);
    va_end(args);
    return n;
}
