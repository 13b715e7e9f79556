// The language file as it lies on disk: read from a private temporary folder, alone and as the start-up
// chooses from it. A file counts only when it is exactly one of the five language ids; otherwise
// the desktop's language decides. Input: the file.

#include "fuzz/fuzz_support.h"

#include "framework/language_file.h"
#include "framework/string_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = std::make_unique<QTemporaryDir>();
    FUZZ_CHECK(g_dir->isValid());
    std::atexit([] { g_dir.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = g_dir->filePath(QString::fromLatin1(kLanguageFileName));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                   static_cast<qint64>(size));
    }
    const std::optional<WORD> id = ReadLanguageFile(path);
    const WORD raw = size == 2 ? static_cast<WORD>(data[0] | data[1] << 8) : 0;
    const bool known =
        size == 2 && (raw == kLangZh || raw == kLangEn || raw == kLangDe || raw == kLangFr || raw == kLangIt);
    FUZZ_CHECK(id.has_value() == known);
    FUZZ_CHECK(!id || *id == raw);

    const LanguageChoice choice = ChooseLanguage(path, QLocale::Italian);
    if (known)
        FUZZ_CHECK(choice.langId == raw && choice.languageIndex >= 1 && choice.languageIndex <= 5);
    else
        FUZZ_CHECK(choice.langId == kLangIt && choice.languageIndex == 0);
    return 0;
}
