/*
 * Converts between QString and bytes in a Windows ANSI code page, which is chosen from the system
 * locale or from an override set at run time. AnsiCodePage reads the override first and otherwise
 * uses a value computed once from QLocale::system(). ToAnsi and FromAnsi both go through Convert,
 * which makes one iconv pass over a buffer. ToAnsi encodes one character at a time so that a byte
 * limit falls between characters. FromAnsi tries the whole input first and, if that fails,
 * converts runs of one to four bytes.
 */
#include "framework/ansi_codepage.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>

#include <QLocale>

namespace {

// Null means no override. The pointer is atomic, so a store in SetAnsiCodePage and a load in
// AnsiCodePage can run on different threads without a data race.
std::atomic<const char*> g_override{nullptr};

// One iconv conversion of a whole buffer; false when the input cannot be converted.
bool Convert(const char* to, const char* from, const char* in, size_t inLen, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv is called only once, so the buffer is sized for the worst case up front: three input
    // bytes get 20 output bytes.
    out.assign(inLen * 4 + 8, '\0');
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out.data();
    size_t inLeft = inLen;
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return false;
    // outLeft is the unused tail of the buffer, so this shrink keeps exactly the bytes written.
    out.resize(out.size() - outLeft);
    return true;
}

} // namespace

const char* AnsiCodePageForLocale(const QString& localeName) {
    // Only the language part is kept, lowercased: "zh_CN" and "ZH-TW" both become "zh", and
    // "sr-Latn" becomes "sr".
    const QString lang = localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (lang == QLatin1String("zh"))
        return "GBK";
    if (lang == QLatin1String("ja"))
        return "CP932";
    if (lang == QLatin1String("ko"))
        return "CP949";
    if (lang == QLatin1String("ru") || lang == QLatin1String("uk") || lang == QLatin1String("be") ||
        lang == QLatin1String("bg") || lang == QLatin1String("sr") || lang == QLatin1String("mk"))
        return "CP1251";
    return "CP1252";
}

const char* AnsiCodePage() {
    if (const char* o = g_override.load())
        return o;
    // This function-local static reads the locale once, on the first call without an override;
    // later changes to the locale are not seen.
    static const char* fromLocale = AnsiCodePageForLocale(QLocale::system().name());
    return fromLocale;
}

void SetAnsiCodePage(const char* iconvName) {
    g_override.store(iconvName);
}

std::string ToAnsi(const QString& text, std::size_t maxBytes) {
    const char* cp = AnsiCodePage();
    std::string result;
    // Character by character, so the limit never splits a multi-byte character.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so it converts together. A high surrogate
        // that ends the text is taken alone.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray utf8 = text.mid(i, len).toUtf8();
        i += len;
        std::string bytes;
        if (!Convert(cp, "UTF-8", utf8.constData(), static_cast<size_t>(utf8.size()), bytes) || bytes.empty())
            bytes.assign(1, '?');
        // Encoding stops before the first character that would pass the limit: with maxBytes 3,
        // two GBK characters of two bytes each give 2 bytes.
        if (result.size() + bytes.size() > maxBytes)
            break;
        result += bytes;
    }
    return result;
}

QString FromAnsi(std::string_view bytes) {
    // Only the bytes before the first NUL are converted.
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    if (bytes.empty())
        return QString();
    std::string utf8;
    if (Convert("UTF-8", AnsiCodePage(), bytes.data(), bytes.size(), utf8))
        return QString::fromStdString(utf8);
    // Invalid sequences: convert what can be converted, one byte or pair at a time.
    QString result;
    for (size_t i = 0; i < bytes.size();) {
        bool done = false;
        // Lengths 1 to 4 are tried from position i and the first that converts wins, so a lead
        // byte that needs its trail byte succeeds at length 2.
        for (size_t len = 1; len <= 4 && i + len <= bytes.size() && !done; ++len) {
            if (Convert("UTF-8", AnsiCodePage(), bytes.data() + i, len, utf8)) {
                result += QString::fromStdString(utf8);
                i += len;
                done = true;
            }
        }
        // If no length converts, the byte becomes one '?' and the scan moves on by one byte.
        if (!done) {
            result += QLatin1Char('?');
            ++i;
        }
    }
    return result;
}

QString FromAnsi(const char* bytes, std::size_t maxBytes) {
    if (!bytes)
        return QString();
    size_t n = 0;
    // The scan reads at most maxBytes, so a buffer with no NUL is not read beyond that count.
    while (n < maxBytes && bytes[n] != '\0')
        ++n;
    return FromAnsi(std::string_view(bytes, n));
}
