/*
 * Keeps the open group, project and units as a list of module objects in one shared state, and
 * turns the plug-in's calls into changes of that list. The services object owns the state, while
 * modules and editors look it up again for each call they record. A recorded call is noted first
 * and then takes effect; the observer hears of it when the notice leaves scope. LoadProject
 * replaces the list with group, project and units, in that order, and OpenProject goes through it.
 */
#include "host/host_ide.h"

#include <algorithm>
#include <stdexcept>

#include "host/dialog_services.h"
#include "host/project_files.h"
#include "support/errors.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

namespace vex {

namespace {

// The project group an opened project lands in; like the IDE's default group it has no file
// of its own on disk.
constexpr std::string_view kDefaultGroupName = "ProjectGroup1.groupproj";

}  // namespace

// What the services and their modules share.  Modules refer to it weakly, so a module a
// plug-in still holds after the services are gone does nothing instead of failing.
struct THostIDEServices::TState {
  // After a load the group is at index 0, the project at 1 and the units follow; OpenFile appends.
  // Closing a module shifts the indices behind it.
  std::vector<std::shared_ptr<IOTAModule>> Modules;
  std::vector<std::string> Calls;
  bool SaveResult = true;
  IDialogServices* Dialogs = nullptr;
  std::function<void(const std::string&)> Observer;

  // Tells the observer of the call recorded last when it goes, that is once the call has had
  // its effect.
  class TNotice {
   public:
    explicit TNotice(const TState& state) : FState(state) {}
    // Reports whichever entry is last at this moment, so nothing may be recorded or cleared while
    // a notice is alive. The observer must not throw, because destructors are noexcept by default
    // and the exception would end the program.
    ~TNotice() {
      if (FState.Observer) FState.Observer(FState.Calls.back());
    }
    TNotice(const TNotice&) = delete;
    TNotice& operator=(const TNotice&) = delete;

   private:
    const TState& FState;
  };

  // The caller has to keep the notice in a local until the effect is done; a discarded one would
  // be destroyed at once and tell the observer too early.
  [[nodiscard]] TNotice Record(std::string_view call, std::string_view arg) {
    Calls.push_back(std::string(call) + " " + std::string(arg));
    return TNotice(*this);
  }
  void Remove(const IOTAModule* module) {
    std::erase_if(Modules, [&](const auto& m) { return m.get() == module; });
  }
};

namespace {

using TState = THostIDEServices::TState;

void RecordIn(const std::weak_ptr<TState>& state, std::string_view call, std::string_view arg) {
  if (auto s = state.lock()) {
    // The notice holds a plain reference to the state. Being declared after s, it is destroyed
    // first, while s still keeps the state alive.
    const auto notice = s->Record(call, arg);
  }
}

// A source editor or a form designer.
class THostEditor final : public IOTASourceEditor {
 public:
  THostEditor(std::weak_ptr<TState> state, std::string fileName, bool isSource)
      : FState(std::move(state)), FFileName(std::move(fileName)), FIsSource(isSource) {}

  void* QueryInterface(TGUID iid) override {
    if (iid == IOTAEditor::IID) return static_cast<IOTAEditor*>(this);
    // A form designer answers only to IOTAEditor, which is how a caller tells it from a source
    // editor.
    if (iid == IOTASourceEditor::IID && FIsSource) return static_cast<IOTASourceEditor*>(this);
    return nullptr;
  }
  std::string FileName() const override { return FFileName; }
  void Show() override { RecordIn(FState, "Show", FFileName); }

 private:
  std::weak_ptr<TState> FState;
  std::string FFileName;
  bool FIsSource;
};

// What every kind of module has: its file, its editors, its owning projects.
template <class Interface>
class THostModuleBase : public Interface {
 public:
  THostModuleBase(std::weak_ptr<TState> state, std::string fileName)
      : FState(std::move(state)), FFileName(std::move(fileName)) {}

  void* QueryInterface(TGUID) override { return nullptr; }
  std::string FileName() const override { return FFileName; }
  int GetModuleFileCount() override { return static_cast<int>(FEditors.size()); }
  std::shared_ptr<IOTAEditor> GetModuleFileEditor(int index) override {
    // at throws std::out_of_range for a bad index, also for a negative one: -1 becomes the largest
    // size_t value.
    return FEditors.at(static_cast<size_t>(index));
  }
  int GetOwnerCount() override { return static_cast<int>(FOwners.size()); }
  std::shared_ptr<IOTAProject> GetOwner(int index) override {
    return FOwners.at(static_cast<size_t>(index));
  }
  bool Save(bool, bool) override {
    const auto state = FState.lock();
    if (!state) return false;
    // The attempt is recorded even when SaveResult makes it report failure.
    const auto notice = state->Record("Save", FFileName);
    return state->SaveResult;
  }
  bool Close() override {
    const auto state = FState.lock();
    if (!state) return false;
    const auto notice = state->Record("Close", FFileName);
    // Locals go in reverse order, so this module may be destroyed just before the notice calls the
    // observer, which then works on the state alone. Closing a module that has already left the
    // list is recorded again and still returns true.
    const auto keepAlive = state->Modules;  // the list may hold the last reference to this
    state->Remove(this);
    return true;
  }

  void AddEditor(std::string fileName, bool isSource) {
    FEditors.push_back(std::make_shared<THostEditor>(FState, std::move(fileName), isSource));
  }
  // Ownership runs one way: units and the group hold the project, which holds only module infos,
  // so no cycle keeps them alive once the list is cleared.
  void AddOwner(std::shared_ptr<IOTAProject> project) { FOwners.push_back(std::move(project)); }

 protected:
  // Weak because the state owns the modules; a shared_ptr back to it would form a cycle that is
  // never freed.
  std::weak_ptr<TState> FState;

 private:
  std::string FFileName;
  std::vector<std::shared_ptr<IOTAEditor>> FEditors;
  std::vector<std::shared_ptr<IOTAProject>> FOwners;
};

class THostModuleInfo final : public IOTAModuleInfo {
 public:
  explicit THostModuleInfo(TProjectModule module) : FModule(std::move(module)) {}
  void* QueryInterface(TGUID) override { return nullptr; }
  std::string FileName() const override { return FModule.FileName; }
  std::string FormName() const override { return FModule.FormName; }

 private:
  TProjectModule FModule;
};

// Lists every module the project file names, opened or not. With two .pas units and one other file
// its count is 3, while the services count 4: group, project and two units.
class THostProject final : public THostModuleBase<IOTAProject> {
 public:
  THostProject(std::weak_ptr<TState> state, const TProjectInfo& info)
      : THostModuleBase(std::move(state), info.FileName) {
    for (const TProjectModule& m : info.Modules) FModules.push_back(std::make_shared<THostModuleInfo>(m));
    AddEditor(info.FileName, true);
  }
  int GetModuleCount() override { return static_cast<int>(FModules.size()); }
  std::shared_ptr<IOTAModuleInfo> GetModule(int index) override {
    return FModules.at(static_cast<size_t>(index));
  }

 private:
  std::vector<std::shared_ptr<IOTAModuleInfo>> FModules;
};

class THostProjectGroup final : public THostModuleBase<IOTAProjectGroup> {
 public:
  THostProjectGroup(std::weak_ptr<TState> state, std::string fileName, std::shared_ptr<IOTAProject> active)
      : THostModuleBase(std::move(state), std::move(fileName)), FActive(std::move(active)) {}

  void* QueryInterface(TGUID iid) override {
    // The other modules answer nullptr here, so this query picks the group out of the module list.
    return iid == IOTAProjectGroup::IID ? static_cast<IOTAProjectGroup*>(this) : nullptr;
  }
  std::shared_ptr<IOTAProject> GetActiveProject() override { return FActive; }
  // Closing the group closes everything that is open.
  bool Close() override {
    const auto state = FState.lock();
    if (!state) return false;
    const auto notice = state->Record("Close", FileName());
    const auto keepAlive = state->Modules;  // this group is among them
    // Clearing the list directly leaves one Close entry, for the group, and none for the modules
    // that go with it.
    state->Modules.clear();
    return true;
  }

 private:
  std::shared_ptr<IOTAProject> FActive;
};

using THostUnit = THostModuleBase<IOTAModule>;

// The form file of a unit that has a form: the .dfm or .nfm beside it, as found on disk.
std::string FormFileOf(const std::string& unitFile) {
  // A .dfm wins when both files exist. With neither on disk the .dfm name is still returned, so
  // the designer has a file name to report.
  for (std::string_view ext : {".dfm", ".nfm"}) {
    const std::string candidate = ResolvePathCase(ChangeFileExt(unitFile, ext));
    if (FileExists(candidate)) return candidate;
  }
  return ChangeFileExt(unitFile, ".dfm");
}

}  // namespace

IDialogServices* DialogServicesOf(IBorlandIDEServices* services) {
  return services ? static_cast<IDialogServices*>(services->QueryInterface(IID_IDialogServices)) : nullptr;
}

THostIDEServices::THostIDEServices()
    : FState(std::make_shared<TState>()), FMainMenu("MainMenu1", "") {
  // Inserting at the current count appends, which keeps the menus in the order of kHostTopMenus.
  for (const auto& [name, caption] : kHostTopMenus)
    FMainMenu.Insert(FMainMenu.Count(), std::make_unique<TMenuItem>(std::string(name), std::string(caption)));
}

THostIDEServices::~THostIDEServices() = default;

void THostIDEServices::LoadProject(std::string_view fileName) {
  // Reading comes before clearing: if it throws, the modules that were open stay open.
  const TProjectInfo info = ReadProjectFile(fileName);
  FState->Modules.clear();
  auto project = std::make_shared<THostProject>(FState, info);
  auto group = std::make_shared<THostProjectGroup>(
      FState, CombinePath(ExtractFilePath(info.FileName), kDefaultGroupName), project);
  FState->Modules.push_back(group);
  FState->Modules.push_back(project);
  for (const TProjectModule& m : info.Modules) {
    // Modules skipped here remain visible through the project's own module list.
    if (!SameText(ExtractFileExt(m.FileName), ".pas")) continue;
    auto unit = std::make_shared<THostUnit>(FState, m.FileName);
    unit->AddEditor(m.FileName, true);
    if (!m.FormName.empty()) unit->AddEditor(FormFileOf(m.FileName), false);
    unit->AddOwner(project);
    FState->Modules.push_back(std::move(unit));
  }
}

void THostIDEServices::SetDialogServices(IDialogServices* dialogs) { FState->Dialogs = dialogs; }
void THostIDEServices::SetSaveResult(bool result) { FState->SaveResult = result; }
const std::vector<std::string>& THostIDEServices::Calls() const { return FState->Calls; }
void THostIDEServices::SetCallObserver(std::function<void(const std::string&)> observer) {
  FState->Observer = std::move(observer);
}
void THostIDEServices::ClearCalls() { FState->Calls.clear(); }

void* THostIDEServices::QueryInterface(TGUID iid) {
  // Each cast selects the base subobject for the identifier asked for. The bases lie at different
  // addresses, so a bare this converted to void* would give the caller a wrong pointer.
  if (iid == IOTAModuleServices::IID) return static_cast<IOTAModuleServices*>(this);
  if (iid == IOTAActionServices::IID) return static_cast<IOTAActionServices*>(this);
  if (iid == INTAServices::IID) return static_cast<INTAServices*>(this);
  if (iid == IID_IDialogServices) return FState->Dialogs;
  return nullptr;
}

int THostIDEServices::GetModuleCount() { return static_cast<int>(FState->Modules.size()); }

std::shared_ptr<IOTAModule> THostIDEServices::GetModule(int index) {
  return FState->Modules.at(static_cast<size_t>(index));
}

bool THostIDEServices::OpenProject(std::string_view projName, bool) {
  const auto notice = FState->Record("OpenProject", projName);
  // An empty name is recorded but fails without a message box.
  if (projName.empty()) return false;
  try {
    LoadProject(projName);
    return true;
  } catch (const EFileError& e) {
    // The IDE tells the user why the project did not open; the caller only sees false.
    if (FState->Dialogs)
      FState->Dialogs->MessageBox("Error", e.what(), TMsgDlgType::mtError, mbOK);
    return false;
  }
}

bool THostIDEServices::OpenFile(std::string_view fileName) {
  const auto notice = FState->Record("OpenFile", fileName);
  if (!FileExists(fileName)) return false;
  // File names are compared exactly. A file already open is not added twice and still counts as
  // success.
  const bool isOpen = std::any_of(FState->Modules.begin(), FState->Modules.end(),
                                  [&](const auto& m) { return m->FileName() == fileName; });
  if (!isOpen) {
    // A unit opened this way has a source editor but no form designer and no owning project.
    auto unit = std::make_shared<THostUnit>(FState, std::string(fileName));
    unit->AddEditor(std::string(fileName), true);
    FState->Modules.push_back(std::move(unit));
  }
  return true;
}

bool THostIDEServices::ReloadFile(std::string_view fileName) {
  const auto notice = FState->Record("ReloadFile", fileName);
  // The host holds no file contents, so there is nothing to read again and only existence decides
  // the result.
  return FileExists(fileName);
}

TMenuItem& THostIDEServices::MainMenu() { return FMainMenu; }

TMenuItem& THostIDEServices::AddActionMenu(std::string_view targetName, std::unique_ptr<TMenuItem> item,
                                           bool insertAfter, bool insertAsChild) {
  TMenuItem* target = targetName.empty() ? nullptr : FMainMenu.Find(targetName);
  // Placing an item beside the target needs a parent to insert into; placing it inside does not.
  // The item is passed by value, so it is destroyed when this throws.
  if (!target || (!insertAsChild && !target->Parent()))
    throw std::invalid_argument("no menu item named \"" + std::string(targetName) + "\"");
  if (insertAsChild) return target->Insert(insertAfter ? target->Count() : 0, std::move(item));
  TMenuItem& parent = *target->Parent();
  // In a fresh menu HelpMenu has index 9: inserting before it uses index 9, inserting after it
  // index 10.
  return parent.Insert(parent.IndexOf(*target) + (insertAfter ? 1 : 0), std::move(item));
}

}  // namespace vex
