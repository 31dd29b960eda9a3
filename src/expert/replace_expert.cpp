#include "expert/replace_expert.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/expert_res.h"
#include "engine/replacer.h"
#include "expert/save_warning.h"
#include "host/dialog_services.h"
#include "host/settings_store.h"
#include "host/wait_cursor.h"
#include "support/scope_guard.h"
#include "support/string_utils.h"

namespace vex {

namespace {

bool IsPascalUnit(std::string_view fileName) {
  // The length test comes first because size() - 4 would wrap around for a shorter name such as
  // "a.c".
  return fileName.size() >= 4 && UpperCase(fileName.substr(fileName.size() - 4)) == ".PAS";
}

}  // namespace

std::shared_ptr<TCompReplaceExpert> TCompReplaceExpert::Create(TWizardFormFactory WizardFormClass,
                                                               std::string ProductName,
                                                               const TStrellProductMenu& WizardMenu,
                                                               TComponentReplacer& ComponentReplacer,
                                                               IDialogServices& Dialogs) {
  // The constructor is private, so std::make_shared could not call it. The shared pointer must
  // exist before the menu item is added, since the click handler takes its weak pointer from it.
  std::shared_ptr<TCompReplaceExpert> expert(
      new TCompReplaceExpert(std::move(WizardFormClass), std::move(ProductName), ComponentReplacer, Dialogs));
  std::weak_ptr<TCompReplaceExpert> weak = expert;
  TIDEUtils::AddWizard(WizardMenu, res::sMigrationWizardMenuCaption, expert->MenuItemName(), [weak] {
    // The locked pointer also keeps the expert alive until the command ends, even if the IDE
    // releases it meanwhile.
    if (const auto alive = weak.lock()) alive->WizardMenuClick();
  });
  return expert;
}

TCompReplaceExpert::TCompReplaceExpert(TWizardFormFactory WizardFormClass, std::string ProductName,
                                       TComponentReplacer& ComponentReplacer, IDialogServices& Dialogs)
    : FProductName(std::move(ProductName)), FWizardFormClass(std::move(WizardFormClass)), FDialogs(&Dialogs) {
  // Registered first, this replacer gets index 0, which is what GetDefaultReplacer returns.
  RegisterReplacer(ComponentReplacer);
  FSaveWarning = [this](std::string_view caption, bool isProject, bool isRestore) {
    return ShowSaveWarning(*FDialogs, caption, isProject, isRestore);
  };
}

TCompReplaceExpert::~TCompReplaceExpert() = default;

// Registration order matters: the position is the index by which the wizard's mode selects a
// replacer. Only the address is stored, so the replacer must outlive the expert.
void TCompReplaceExpert::RegisterReplacer(TComponentReplacer& ComponentReplacer) {
  FReplacers.push_back(&ComponentReplacer);
}

TComponentReplacer& TCompReplaceExpert::GetReplacer(int ReplacerIndex) const {
  if (ReplacerIndex < 0 || ReplacerIndex >= ReplacerCount())
    throw std::out_of_range("no replacer with index " + std::to_string(ReplacerIndex));
  return *FReplacers[static_cast<size_t>(ReplacerIndex)];
}

TComponentReplacer& TCompReplaceExpert::GetDefaultReplacer() const { return GetReplacer(0); }

std::string TCompReplaceExpert::MenuItemName() const {
  std::string source = GetDefaultReplacer().ReplaceOptions().SourceName();
  // The source name becomes part of a component name, where a slash cannot stand: "A/B" gives
  // "A_B".
  std::replace(source.begin(), source.end(), '/', '_');
  return std::string(res::sMenuItemNamePrefix) + source + RemoveAmpersands(FProductName);
}

void* TCompReplaceExpert::QueryInterface(TGUID iid) {
  // The conversion to IOTAWizard* must happen before the pointer becomes void*: the class has more
  // than one base, and the receiver casts straight back to the interface type.
  return iid == IOTAWizard::IID ? static_cast<IOTAWizard*>(this) : nullptr;
}

std::string TCompReplaceExpert::GetIDString() {
  return res::Format(res::sExpertIDString, GetDefaultReplacer().ReplaceOptions().SourceName()) + "." +
         RemoveAmpersands(FProductName);
}

std::string TCompReplaceExpert::GetName() { return GetDefaultReplacer().ReplaceOptions().Caption(); }

void TCompReplaceExpert::LoadDesktop() {
  TReplaceOptions& options = GetDefaultReplacer().ReplaceOptions();
  TSettingsStore store;
  options.LoadFromIniFile(store, options.Caption());
  // Outside the menu command there is no form, and only the options are loaded.
  if (FCurrentForm) FCurrentForm->LoadState(store, options.Caption());
}

void TCompReplaceExpert::SaveDesktop() {
  const TReplaceOptions& options = GetDefaultReplacer().ReplaceOptions();
  TSettingsStore store;
  options.SaveToIniFile(store, options.Caption());
  if (FCurrentForm) FCurrentForm->SaveState(store, options.Caption());
}

TModalResult TCompReplaceExpert::ShowMessage(std::string_view title, std::string_view text, bool isError,
                                             TMsgDlgButtons buttons) {
  return FDialogs->MessageBox(title, text, isError ? TMsgDlgType::mtError : TMsgDlgType::mtInformation, buttons);
}

TCommandOutcome TCompReplaceExpert::PerformReplace(TComponentReplacer& ComponentReplacer) {
  const TReplaceOptions& options = ComponentReplacer.ReplaceOptions();
  const std::string title = options.Caption();
  const bool projectMode = options.Dest == sdProject;
  if (projectMode && !TIDEUtils::GetProjectName().empty() && !FSaveWarning(title, true, false))
    return TCommandOutcome::Refused;
  if (projectMode) {
    if (!TIDEUtils::SaveProject()) {
      ShowMessage(title, std::string(res::sCannotStartReplace) + "\n" + std::string(res::sProjectNotSaved), false);
      return TCommandOutcome::NotSaved;
    }
    HideProjectForms();
  }

  // What the success box tells beyond the success itself, one paragraph each.
  std::vector<std::string> outcomeNotes;
  // The run reaches the project, the wait cursor and the shell through this expert's host.
  TIDEProjectModules projectModules;
  ComponentReplacer.SetProjectModules(&projectModules);
  TWaitCursorHandler previousCursor = SetWaitCursorHandler([this](bool busy) { FDialogs->SetWaitCursor(busy); });
  std::function<bool(std::string_view)> previousViewLog =
      std::exchange(ComponentReplacer.OnViewLog, [this, &outcomeNotes](std::string_view fileName) {
        const bool opened = FDialogs->ShellOpen(fileName);
        // Without a program to show it, the user learns it here, with where the log is.
        if (!opened) outcomeNotes.push_back(res::Format(res::sLogNotOpened, fileName));
        return opened;
      });
  TScopeExit detach([&] {
    ComponentReplacer.SetProjectModules(nullptr);
    SetWaitCursorHandler(std::move(previousCursor));
    ComponentReplacer.OnViewLog = std::move(previousViewLog);
  });
  if (!ComponentReplacer.PerformReplace()) {
    ShowMessage(title, res::sReplaceFailed, true);
    return TCommandOutcome::Failed;
  }

  if (projectMode) {
    // Every unit of the project, changed or not, so the IDE shows what is on disk now.
    for (int i = 0; i < TIDEUtils::GetUnitCount(); ++i) {
      const std::string name = TIDEUtils::GetUnitName(i);
      if (!name.empty() && IsPascalUnit(name)) TIDEUtils::ReloadFile(name);
    }
  }
  if (ComponentReplacer.ChangedFiles().empty()) outcomeNotes.emplace_back(res::sNothingChanged);
  const std::string& report = ComponentReplacer.ReportFileName();
  if (!report.empty()) outcomeNotes.push_back(res::Format(res::sReportWritten, report));
  std::string outcome(res::sReplaceSucceeded);
  for (const std::string& note : outcomeNotes) outcome += "\n\n" + note;
  // The box that names the report offers to open it, as "view log" opens the log.
  const TMsgDlgButtons buttons = report.empty() ? mbOK : mbOK | mbOpenReport;
  if (ShowMessage(title, outcome, false, buttons) == TModalResult::mrOpenReport && !FDialogs->ShellOpen(report))
    ShowMessage(title, res::Format(res::sReportNotOpened, report), false);
  return TCommandOutcome::Done;
}

// For each module, finds the first editor that is a source editor, then shows it if the module has
// a further editor and belongs to the active project. With no active project nothing is shown.
void TCompReplaceExpert::HideProjectForms() {
  const std::shared_ptr<IOTAProject> activeProject = TIDEUtils::GetActiveProject();
  IOTAModuleServices& modules = TIDEUtils::GetModuleServices();
  for (int i = 0; i < modules.GetModuleCount(); ++i) {
    const std::shared_ptr<IOTAModule> module = modules.GetModule(i);
    std::shared_ptr<IOTASourceEditor> sourceEditor;
    for (int e = 0; e < module->GetModuleFileCount() && !sourceEditor; ++e)
      sourceEditor = Supports<IOTASourceEditor>(module->GetModuleFileEditor(e));
    // A unit with a form has a second editor, its designer.
    if (!sourceEditor || module->GetModuleFileCount() <= 1) continue;
    for (int o = 0; o < module->GetOwnerCount(); ++o) {
      if (activeProject && module->GetOwner(o) == activeProject) {
        if (const auto editor = Supports<IOTAEditor>(sourceEditor)) editor->Show();
        // A module may have several owners; one match is enough.
        break;
      }
    }
  }
}

// Closes the project group around the restore, so that the files are not open in the IDE while
// they are put back. The default replacer does the work whichever replacer made the undo file.
TCommandOutcome TCompReplaceExpert::PerformRestore(std::string_view UndoFile) {
  const std::string title = GetDefaultReplacer().ReplaceOptions().Caption();
  if (!FSaveWarning(title, false, true)) return TCommandOutcome::Refused;
  // Must be read before CloseProject, after which the active project can no longer be asked for
  // its name.
  const std::string projectName = TIDEUtils::GetProjectName();
  TIDEUtils::CloseProject();
  TComponentReplacer& replacer = GetDefaultReplacer();
  const bool restored = replacer.PerformRestore(std::string(UndoFile));
  // A failure names each file it concerns and why.
  std::string failed(res::sRestoreFailed);
  for (const std::string& problem : replacer.RestoreProblems()) failed += "\n" + problem;
  // Three outcomes: a failure lists its problems, a success with no restored files says there was
  // nothing to restore, and any other success is reported as such. The middle case still returns
  // Done.
  ShowMessage(title,
              !restored                          ? std::string_view(failed)
              : replacer.RestoredFiles().empty() ? res::sNothingToRestore
                                                 : res::sRestoreSucceeded,
              !restored);
  TIDEUtils::OpenProject(projectName);
  return restored ? TCommandOutcome::Done : TCommandOutcome::Failed;
}

void TCompReplaceExpert::WizardMenuClick() {
  const std::unique_ptr<IWizardForm> form = FWizardFormClass();
  // The form stays alive until this method returns, so the run and SaveDesktop can still use it.
  // `forget` is declared after `form` and so clears the pointer before the form is destroyed.
  FCurrentForm = form.get();
  TScopeExit forget([this] { FCurrentForm = nullptr; });
  TReplaceOptions& options = GetDefaultReplacer().ReplaceOptions();
  const std::string productName = RemoveAmpersands(FProductName);
  form->SetProductName(productName);
  form->SetReplaceOptions(&options);
  form->SetLabel2Caption(options.SourceName(), productName);
  form->SetModeReplaceCaption(res::Format(res::sReplaceComponentsCaption, options.SourceName()));
  // Needs FCurrentForm set, otherwise the form's own state would not be loaded.
  LoadDesktop();
  // A cancelled dialog runs nothing and saves no settings.
  if (!form->ShowModal()) return;
  // Apart from RestoreWizardMode the mode is a replacer index: mode 2 runs the third one
  // registered, and a mode with no replacer makes GetReplacer throw.
  const int mode = form->GetWizardMode();
  if (mode == RestoreWizardMode)
    PerformRestore(form->UndoFileText());
  else
    PerformReplace(GetReplacer(mode));
  // Reached whatever outcome the command returned, so a refused or failed run still keeps the
  // user's entries.
  SaveDesktop();
}

}  // namespace vex
