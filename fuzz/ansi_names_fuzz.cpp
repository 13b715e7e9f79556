// Names in the ANSI code page: bytes from the device or a file read into text (never past the field),
// and text written into a field of a given size (never more bytes, never a broken character at the
// end). Input: a code-page byte, a byte for the field size (bits 0..5) and the text's form (bit 7:
// UTF-16 with possibly lone surrogates, otherwise UTF-8), then the bytes.

#include "fuzz/fuzz_support.h"

#include "framework/ansi_codepage.h"

#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeepCodePagesLoaded();
    CFuzzInput in(data, size);
    SetAnsiCodePage(kFuzzCodePages[in.Byte() % kFuzzCodePages.size()]);
    const std::uint8_t form = in.Byte();
    const std::size_t field = form & 0x3F;
    const auto bytes = in.Rest();

    // Bytes to text: a field of exactly its size, without a terminator (ASan sees any read past it).
    const std::size_t n = std::min(field, bytes.size());
    auto exact = std::make_unique<char[]>(n == 0 ? 1 : n);
    std::copy_n(bytes.begin(), n, exact.get());
    const QString name = FromAnsi(exact.get(), n);
    FUZZ_CHECK(name.size() <= static_cast<qsizetype>(n));

    // Text to bytes: bounded, and the bounded bytes read back as a prefix of the whole name's bytes.
    QString text;
    if (form & 0x80) {
        std::u16string units(bytes.size() / 2, u'\0');
        std::memcpy(units.data(), bytes.data(), 2 * units.size());
        text = QString::fromStdU16String(units);
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size()));
    }
    const std::string whole = ToAnsi(text, 4 * static_cast<std::size_t>(text.size()) + 4);
    const std::string bounded = ToAnsi(text, field);
    FUZZ_CHECK(bounded.size() <= field);
    FUZZ_CHECK(whole.compare(0, bounded.size(), bounded) == 0);
    FUZZ_CHECK(FromAnsi(whole).startsWith(FromAnsi(bounded)));
    SetAnsiCodePage(nullptr);
    return 0;
}
