// Which source kinds a tree uses: for each kind's replacer, the units whose code or uses clauses
// name its classes or units, the forms holding objects of its classes, and those objects; and
// the units converted already.  Nothing is converted; `vexmigrate scan` and a convert that found
// nothing to do report it.
#pragma once

#include <string>
#include <vector>

namespace vex {

class TComponentReplacer;

struct TKindUse {
  int Units = 0, Forms = 0, Objects = 0;
  // Units whose only trace of the kind is its units in their uses clauses, beside the Vexabase
  // units the kind's conversion adds: a converted unit keeps them (DBTables beside Vex).  They
  // are not counted in Units.
  int ConvertedUnits = 0;
  bool Any() const { return Units > 0 || Forms > 0; }
};

// One entry per replacer, in the order given.  A file that cannot be read raises EFileError
// naming it; a form that cannot be decoded raises the form reader's error.
std::vector<TKindUse> ScanKindUse(const std::vector<std::string>& Units, const std::vector<std::string>& Forms,
                                  const std::vector<const TComponentReplacer*>& Kinds, int CodePage);

}  // namespace vex
