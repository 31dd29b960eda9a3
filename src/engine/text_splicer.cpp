#include "engine/text_splicer.h"

namespace vex {

void InsertIntoSplice(std::string& Out, std::vector<TTextEdit>& Edits,
                      const std::vector<std::pair<std::size_t, std::string>>& Insertions) {
  std::string extended;
  std::size_t inserted = 0;
  for (const auto& [at, text] : Insertions) inserted += text.size();
  extended.reserve(Out.size() + inserted);
  std::vector<TTextEdit> edits;
  edits.reserve(Edits.size() + Insertions.size());
  std::size_t copied = 0, shift = 0;  // shift: bytes inserted so far
  std::ptrdiff_t grown = 0;           // output less input offset of the unchanged text reached
  auto next = Insertions.begin();
  // Inserts the texts up to output offset Upto (included or not), each as an edit of its own
  // when Own, else into the edit being built.
  const auto insertUpTo = [&](std::size_t upto, bool included, bool own) {
    for (; next != Insertions.end() && (next->first < upto || (included && next->first == upto)); ++next) {
      extended.append(Out, copied, next->first - copied).append(next->second);
      copied = next->first;
      if (own) {
        const std::size_t from = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(next->first) - grown);
        edits.push_back({from, from, next->first + shift, next->first + shift + next->second.size()});
      }
      shift += next->second.size();
    }
  };
  for (const TTextEdit& edit : Edits) {
    insertUpTo(edit.NewFrom, false, true);
    const std::size_t newFrom = edit.NewFrom + shift;
    insertUpTo(edit.NewTo, true, false);
    edits.push_back({edit.OldFrom, edit.OldTo, newFrom, edit.NewTo + shift});
    grown +=
        static_cast<std::ptrdiff_t>(edit.NewTo - edit.NewFrom) - static_cast<std::ptrdiff_t>(edit.OldTo - edit.OldFrom);
  }
  insertUpTo(Out.size(), true, true);
  extended.append(Out, copied);
  Out = std::move(extended);
  Edits = std::move(edits);
}

}  // namespace vex
