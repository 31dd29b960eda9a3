// A changed copy of a text built in one pass: the unchanged text between changes is copied in
// one piece, not lexeme by lexeme.  The splicer can keep the edits it made, so that what
// changed (the diff of the file) is known without comparing the texts again.
#pragma once

#include "support/unified_diff.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex {

class TTextSplicer {
 public:
  // Edits, when given, gets one entry per replacement, in text order.
  TTextSplicer(std::string_view text, std::string& out, std::vector<TTextEdit>* edits = nullptr)
      : FText(text), FOut(out), FEdits(edits) {}

  // The text [from, to) is replaced: everything before `from` is copied, and the output is
  // returned for the caller to append what stands there instead; copying goes on at `to`.
  // What stands there may be changed until the next replacement.
  std::string& Replace(std::size_t from, std::size_t to) {
    EndEdit();
    FOut.append(FText.substr(FCopied, from - FCopied));
    FCopied = to;
    if (FEdits) {
      FEdits->push_back({from, to, FOut.size(), FOut.size()});
      FEditOpen = true;
    }
    return FOut;
  }
  // The replaced text [from, to) stands as it was at output offset `out`, in what the caller
  // wrote in its place: it is no part of the edit.  Parts kept come in text order.
  void Keep(std::size_t from, std::size_t to, std::size_t out) {
    if (!FEditOpen) return;
    TTextEdit& edit = FEdits->back();
    if (from < edit.OldFrom || to > edit.OldTo || out < edit.NewFrom || out + (to - from) > FOut.size()) return;
    const std::size_t oldTo = edit.OldTo;
    edit.OldTo = from, edit.NewTo = out;
    FEdits->push_back({to, oldTo, out + (to - from), out + (to - from)});
  }
  // Where the input offset `pos`, not copied yet, will stand in the output.
  std::size_t OutputOffset(std::size_t pos) const { return FOut.size() + (pos - FCopied); }
  // Copies the rest of the text.
  void Finish() {
    EndEdit();
    FOut.append(FText.substr(FCopied));
    FCopied = FText.size();
  }

 private:
  // The last replacement's text ends where the output does now.
  void EndEdit() {
    if (FEditOpen) FEdits->back().NewTo = FOut.size();
    FEditOpen = false;
  }

  std::string_view FText;
  std::string& FOut;
  std::vector<TTextEdit>* FEdits;
  std::size_t FCopied = 0;  // the text before this offset is in the output
  bool FEditOpen = false;   // the last edit's text may still grow
};

// Inserts texts into a spliced output at offsets of it (in increasing order, each an offset
// of the output as it was before any insertion), and updates the edits that made it to those
// that make the result.  An insertion that touches an edit joins it.
void InsertIntoSplice(std::string& Out, std::vector<TTextEdit>& Edits,
                      const std::vector<std::pair<std::size_t, std::string>>& Insertions);

}  // namespace vex
