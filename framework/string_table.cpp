/*
 * Resolves string ids to UTF-8 texts in one of five languages through an id index that all callers
 * share. Index builds it from the registered tables on first call. Lookups take a shared lock on
 * g_indexMutex, and AddStringTable takes an exclusive one. A repeated id keeps its first row and
 * is listed for tests.
 */
#include "framework/string_table.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "framework/resource_tables.h"

WORD g_langId = kLangEn;

namespace {

struct StringIndex {
    std::unordered_map<UINT, const StringRow*> rows;
    std::vector<UINT> duplicates;
};

void AddRows(StringIndex& idx, std::span<const StringRow> table) {
    for (const StringRow& row : table) {
        // Each extra row of an id is recorded, so an id found in three rows appears twice.
        if (!idx.rows.emplace(row.id, &row).second)
            idx.duplicates.push_back(row.id);
    }
}

// Built on first use from the registered tables; AddStringTable may extend it later.
std::shared_mutex g_indexMutex;

StringIndex& Index() {
    // Built by local static initialisation outside g_indexMutex; every caller calls Index before
    // it locks.
    static StringIndex index = [] {
        StringIndex idx;
        for (auto table : AllStringTables())
            AddRows(idx, table);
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
    const StringRow* row = nullptr;
    {
        StringIndex& idx = Index();
        std::shared_lock lock(g_indexMutex);
        auto it = idx.rows.find(id);
        if (it == idx.rows.end())
            return QString();
        // The row pointer is used after the lock is released, so added rows must outlive every
        // lookup.
        row = it->second;
    }
    const char* text = Column(*row, langId);
    // A missing translation falls back to English; a row without English yields an empty string.
    if (text == nullptr)
        text = row->en;
    return text ? QString::fromUtf8(text) : QString();
}

QString LoadString(UINT id) {
    return LoadStringLang(id, g_langId);
}

bool HasString(UINT id) {
    StringIndex& idx = Index();
    std::shared_lock lock(g_indexMutex);
    return idx.rows.contains(id);
}

std::vector<UINT> DuplicateStringIds() {
    StringIndex& idx = Index();
    std::shared_lock lock(g_indexMutex);
    return idx.duplicates;
}

std::vector<UINT> StringIdsWithoutEnglish() {
    StringIndex& idx = Index();
    std::shared_lock lock(g_indexMutex);
    std::vector<UINT> missing;
    // The order follows the hash map, so it is unspecified.
    for (const auto& [id, row] : idx.rows) {
        if (row->en == nullptr)
            missing.push_back(id);
    }
    return missing;
}

void AddStringTable(std::span<const StringRow> rows) {
    StringIndex& idx = Index();
    std::unique_lock lock(g_indexMutex);
    AddRows(idx, rows);
}
