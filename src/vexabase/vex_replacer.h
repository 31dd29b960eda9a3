// The replacement kinds as live objects: one shared options object and the ten replacers in
// kind order, each filled from the kinds table, and the six target classes registered by name.
// Created on first use and freed when the program (or the plug-in library) is unloaded.
#pragma once

#include "engine/replace_options.h"
#include "engine/replacer.h"

namespace vex {

// The options shared by every replacer (source name: every kind's name).
TReplaceOptions& VexReplaceOptions();
// The replacer of a kind (0..9); index 0 is the default replacer.
TComponentReplacer& VexReplacer(int Kind);

}  // namespace vex
