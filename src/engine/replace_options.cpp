/*
 * Forms the caption by appending a fixed suffix to the source name.
 */
#include "engine/replace_options.h"

#include "engine/expert_res.h"

namespace vex {

std::string TReplaceOptions::Caption() const { return FSourceName + std::string(res::sMigrationWizardSuffix); }

}  // namespace vex
