/*
 * Maps numeric string ids to texts in five languages, drawing on every table AllStringTables
 * returns. Index builds one id-to-row map on first use, keeping the first row for each id and
 * listing any later repeats; LoadStringLang picks the column for the language and falls back to
 * English, and LoadString applies the global g_langId.
 */
#include "resources/string_table.h"

#include <unordered_map>

#include "resources/registry.h"

WORD g_langId = kLangEn;

namespace {

struct StringIndex {
    std::unordered_map<UINT, const StringRow*> rows;
    std::vector<UINT> duplicates;
};

const StringIndex& Index() {
    static const StringIndex index = [] {
        StringIndex idx;
        for (auto table : AllStringTables()) {
            for (const StringRow& row : table) {
                if (!idx.rows.emplace(row.id, &row).second)
                    idx.duplicates.push_back(row.id);
            }
        }
        return idx;
    }();
    return index;
}

const char* Column(const StringRow& row, WORD langId) {
    switch (langId) {
    case kLangZh:
        return row.zh;
    case kLangDe:
        return row.de;
    case kLangFr:
        return row.fr;
    case kLangIt:
        return row.it;
    default:
        return row.en;
    }
}

} // namespace

QString LoadStringLang(UINT id, WORD langId) {
    const auto& rows = Index().rows;
    auto it = rows.find(id);
    if (it == rows.end())
        return QString();
    // Example: row 30101 has a nullptr German column, so kLangDe yields the English "APP:"
    // instead.
    const char* text = Column(*it->second, langId);
    if (text == nullptr)
        text = it->second->en;
    return text ? QString::fromUtf8(text) : QString();
}

QString LoadString(UINT id) {
    return LoadStringLang(id, g_langId);
}

bool HasString(UINT id) {
    return Index().rows.contains(id);
}

std::vector<UINT> DuplicateStringIds() {
    return Index().duplicates;
}
