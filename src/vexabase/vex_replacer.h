// The replacement kinds as live objects: one shared options object and the ten replacers in
// kind order, each filled from the kinds table, and the six target classes registered by name.
// Created on first use and freed when the program (or the plug-in library) is unloaded.
#pragma once

#include "engine/replace_options.h"
#include "engine/replacer.h"

#include <memory>
#include <span>

namespace vex {

// The options shared by every replacer (source name: every kind's name).
TReplaceOptions& VexReplaceOptions();
// The replacer of a kind (0..9); index 0 is the default replacer.
TComponentReplacer& VexReplacer(int Kind);
// A replacer that converts with several kinds at once, in one run: the pairs and uses rules of
// each, in the order given (an old class two kinds pair keeps the first kind's pair).
std::unique_ptr<TComponentReplacer> MakeVexReplacer(std::span<const int> Kinds);
// Adds a kind's uses rule, library units, class pairs and field pairs to a replacer.
void AddKind(TComponentReplacer& Replacer, int Kind);

}  // namespace vex
