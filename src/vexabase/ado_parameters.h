// The parameter collection of an ADO dataset or command (its Parameters property) as the
// parameter collection of a Vexabase dataset: the items of the class library's TParam, the
// form BDE and IBX datasets store their parameters in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The form text of a ParamData collection for the form text of a Parameters collection
// ("<", items, "end>" as the IDE lays them out).  Each item keeps its name, data type,
// numeric scale, precision, size and value text as written, in the order TParam writes them;
// Direction becomes ParamType (an ADO parameter without one is an input parameter); the
// attributes and unassigned (Null) values are left out.  Empty for a collection without items.
// Dropped, when given, gets "Name.Property=value" for each item property left out that held
// something (its attributes).
std::string AdoParametersToParamData(std::string_view Collection, std::vector<std::string>* Dropped = nullptr);

}  // namespace vex
