#include "framework/dialog_template.h"

#include <unordered_map>

#include "framework/resource_tables.h"

namespace {

struct TemplateIndex {
    std::unordered_map<UINT, const DialogTemplate*> templates;
    std::vector<UINT> duplicates;
};

const TemplateIndex& Index() {
    static const TemplateIndex index = [] {
        TemplateIndex idx;
        for (auto table : AllDialogTemplateTables()) {
            for (const DialogTemplate& t : table) {
                if (!idx.templates.emplace(t.id, &t).second)
                    idx.duplicates.push_back(t.id);
            }
        }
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

std::vector<UINT> DuplicateDialogTemplateIds() {
    return Index().duplicates;
}
