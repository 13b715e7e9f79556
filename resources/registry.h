#pragma once
// Every registered table, in file-name order (implemented by the generated list).

#include <span>
#include <vector>

#include "resources/dialog_template.h"
#include "resources/skin.h"
#include "resources/string_table.h"

std::vector<std::span<const StringRow>> AllStringTables();
std::vector<std::span<const DialogTemplate>> AllDialogTemplateTables();
std::vector<SkinTable> AllSkinTables();
