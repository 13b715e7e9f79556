/*
 * Maps each dialog template id to its template, through one index built on the first lookup from
 * every table that AllDialogTemplateTables returns. The first template registered under an id
 * keeps it. Each later one with the same id is listed once more in the duplicates, and templates
 * added at run time enter the same index.
 */
#include "framework/dialog_template.h"

#include <unordered_map>

#include "framework/resource_tables.h"

namespace {

struct TemplateIndex {
    std::unordered_map<UINT, const DialogTemplate*> templates;
    std::vector<UINT> duplicates;
};

void AddTemplates(TemplateIndex& idx, std::span<const DialogTemplate> table) {
    for (const DialogTemplate& t : table) {
        if (!idx.templates.emplace(t.id, &t).second)
            idx.duplicates.push_back(t.id);
    }
}

TemplateIndex& Index() {
    static TemplateIndex index = [] {
        TemplateIndex idx;
        for (auto table : AllDialogTemplateTables())
            AddTemplates(idx, table);
        return idx;
    }();
    return index;
}

} // namespace

const DialogTemplate* FindDialogTemplate(UINT id) {
    const auto& map = Index().templates;
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

void AddDialogTemplates(std::span<const DialogTemplate> templates) {
    AddTemplates(Index(), templates);
}

std::vector<UINT> DuplicateDialogTemplateIds() {
    return Index().duplicates;
}
