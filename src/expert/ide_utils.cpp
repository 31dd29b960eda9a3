/*
 * Turns requests about the open project into calls on the host's service interfaces. Project
 * queries form a chain: the module list yields the group, the group its active project, and the
 * project its name or units. A missing link becomes a null, empty, zero or false result. Opening
 * and reloading files, and adding menu items, go through CheckedServices instead, which throws
 * EIntfCastError when the interface cannot be had. Nothing is cached between calls except the
 * global services pointer.
 */
#include "expert/ide_utils.h"

#include "support/string_utils.h"

namespace vex {

IBorlandIDEServices* BorlandIDEServices = nullptr;

namespace {

// The cast back from void* holds only if QueryInterface returned a pointer already converted to
// T*.
template <class T>
T& CheckedServices(std::string_view name) {
  void* p = BorlandIDEServices ? BorlandIDEServices->QueryInterface(T::IID) : nullptr;
  if (!p) throw EIntfCastError(name);
  return *static_cast<T*>(p);
}

}  // namespace

std::string RemoveAmpersands(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // "&Save && Exit" becomes "Save & Exit": the first ampersand is dropped, the pair yields one
    // and its second half is skipped. A lone ampersand at the end is dropped too.
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

IOTAModuleServices& TIDEUtils::GetModuleServices() {
  return CheckedServices<IOTAModuleServices>("IOTAModuleServices");
}

IOTAActionServices& TIDEUtils::GetActionServices() {
  return CheckedServices<IOTAActionServices>("IOTAActionServices");
}

std::shared_ptr<IOTAProjectGroup> TIDEUtils::GetProjectGroup() {
  // Tested here so that project queries made before the services are set answer "no project"
  // instead of throwing from GetModuleServices.
  if (!BorlandIDEServices) return nullptr;
  IOTAModuleServices& modules = GetModuleServices();
  for (int i = 0; i < modules.GetModuleCount(); ++i)
    if (auto group = Supports<IOTAProjectGroup>(modules.GetModule(i))) return group;
  return nullptr;
}

std::shared_ptr<IOTAProject> TIDEUtils::GetActiveProject() {
  const auto group = GetProjectGroup();
  return group ? group->GetActiveProject() : nullptr;
}

std::string TIDEUtils::GetProjectName() {
  const auto project = GetActiveProject();
  return project ? project->FileName() : std::string();
}

bool TIDEUtils::SaveProject() {
  const auto project = GetActiveProject();
  return project && project->Save(/*changeName=*/false, /*forceSave=*/true);
}

bool TIDEUtils::CloseProject() {
  const auto group = GetProjectGroup();
  return !group || group->Close();
}

bool TIDEUtils::OpenProject(std::string_view ProjName) {
  return GetActionServices().OpenProject(ProjName, /*newProjGroup=*/true);
}

bool TIDEUtils::OpenFile(std::string_view FileName) { return GetActionServices().OpenFile(FileName); }

bool TIDEUtils::ReloadFile(std::string_view FileName) { return GetActionServices().ReloadFile(FileName); }

int TIDEUtils::GetUnitCount() {
  const auto project = GetActiveProject();
  return project ? project->GetModuleCount() : 0;
}

std::string TIDEUtils::GetUnitName(int Ind) {
  const auto project = GetActiveProject();
  // `Ind` is not checked here; callers keep it below GetUnitCount().
  return project ? project->GetModule(Ind)->FileName() : std::string();
}

void TIDEUtils::AddWizard(const TStrellProductMenu& MainMenu, std::string_view Caption,
                          std::string_view Name, TStrellMenuClickEvent ClickEvent) {
  INTAServices& services = CheckedServices<INTAServices>("INTAServices");
  TMenuItem& ideMenu = services.MainMenu();
  TMenuItem* product = nullptr;
  bool captionClash = false;
  const std::string wanted = UpperCase(RemoveAmpersands(MainMenu.Caption));
  for (int i = 0; i < ideMenu.Count(); ++i) {
    TMenuItem& item = ideMenu.Item(i);
    // The name is compared before the caption, so the product's own menu, left by an earlier call,
    // is reused and never counts as a clash with itself.
    if (item.Name == MainMenu.ItemName) {
      product = &item;
      break;
    }
    if (!MainMenu.AltCaption.empty() && UpperCase(RemoveAmpersands(item.Caption)) == wanted)
      captionClash = true;
  }
  const std::string_view productCaption = captionClash ? MainMenu.AltCaption : MainMenu.Caption;
  if (product) {
    product->Caption = productCaption;
  } else {
    // The new menu is placed relative to the last item: before it and beside it, not inside it. An
    // empty menu bar has no such item, hence the empty name.
    const std::string lastName = ideMenu.Count() > 0 ? ideMenu.Item(ideMenu.Count() - 1).Name : std::string();
    product = &services.AddActionMenu(
        lastName, std::make_unique<TMenuItem>(std::string(MainMenu.ItemName), std::string(productCaption)),
        /*insertAfter=*/false, /*insertAsChild=*/false);
  }
  services.AddActionMenu(product->Name,
                         std::make_unique<TMenuItem>(std::string(Name), std::string(Caption), std::move(ClickEvent)),
                         /*insertAfter=*/true, /*insertAsChild=*/true);
}

}  // namespace vex
