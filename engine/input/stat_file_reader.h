#pragma once
// Files of statistics packages: SPSS (.sav, .zsav, .por), Stata (.dta), SAS (.sas7bdat),
// read with ReadStat from memory. One variable per coder (wide), or unit, coder and code
// variables (long), found as in any table.
//
// Coder names: a variable's name, unless the name says nothing (V1, VAR00001, var_3,
// variable2: "v", "var" or "variable", an optional "_", digits) and the variable has a label;
// then the label, as long as no other coder has it too. Value labels of the code variables
// become the categories' labels; those of the unit and coder variables (coders numbered 1, 2, 3
// and labelled) name the units and coders. System-missing values, SPSS user-missing values and Stata's
// and SAS's tagged missing values (.a to .z) are missing codes.
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

enum class StatFormat { kSpss, kSpssPortable, kStata, kSas };

TableReading ReadStatFile(std::string_view bytes, StatFormat format, const TableOptions& options);

// V1, VAR00001, var_3: a name that SPSS or Stata made up, so its label says more.
bool IsGenericVariableName(std::string_view name);

}  // namespace ratemark
