/*
 * Searches and edits a menu tree in which each item owns its children and every inserted child
 * points back to its parent.
 */
#include "host/ide_services.h"

#include <algorithm>

namespace vex {

TMenuItem* TMenuItem::Find(std::string_view name) {
  if (Name == name) return this;
  for (const auto& child : FItems)
    if (TMenuItem* found = child->Find(name)) return found;
  return nullptr;
}

TMenuItem& TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
  if (index < 0 || index > Count()) throw std::out_of_range("menu index out of range");
  // The parent is set first because the move below empties item; an index equal to Count()
  // appends.
  item->FParent = this;
  return **FItems.insert(FItems.begin() + index, std::move(item));
}

int TMenuItem::IndexOf(const TMenuItem& child) const {
  // Matches by address among direct children only.
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& p) { return p.get() == &child; });
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Click() const {
  if (OnClick) OnClick();
}

}  // namespace vex
