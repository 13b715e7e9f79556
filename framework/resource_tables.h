#pragma once
// Every table of resources/, in file-name order. The tables are data; the resources library's generated
// list implements these three functions, so the engines here never include a resources/ header.

#include <span>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/skin.h"
#include "framework/string_table.h"

std::vector<std::span<const StringRow>> AllStringTables();
std::vector<std::span<const DialogTemplate>> AllDialogTemplateTables();
std::vector<SkinTable> AllSkinTables();
