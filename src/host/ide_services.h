// The IDE's services as a plug-in sees them: COM-style interfaces that the host hands over as
// one services object (`BorlandIDEServices`) and that are obtained from it, and from each
// other, by interface identifier, as the IDE's own are.  Only the calls the migration expert
// makes are here.  THostIDEServices (host_ide.h) implements them over Delphi project files.
//
// Objects are shared: a query returns a std::shared_ptr that keeps the object alive, aliased
// to the interface asked for, so two queries of one object compare equal as interfaces.  The
// interfaces carry no data and no inline code of their own beyond Supports, so a plug-in
// library and its host can each hold their own copy of this header's users.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stdexcept>

namespace vex {

// An interface identifier in the registry form "{8-4-4-4-12}".
using TGUID = std::string_view;

class IInterface {
 public:
  virtual ~IInterface() = default;
  // This object's implementation of the interface `iid`, or nullptr when it has none.  The
  // pointer stays valid as long as the object does.
  virtual void* QueryInterface(TGUID iid) = 0;
};

// A checked conversion that failed: the object does not support the interface.
class EIntfCastError : public std::runtime_error {
 public:
  explicit EIntfCastError(std::string_view interfaceName)
      : std::runtime_error("Interface not supported: " + std::string(interfaceName)) {}
};

// The interface T of `object` sharing its lifetime, or nullptr (also for a null object).
template <class T, class U>
std::shared_ptr<T> Supports(const std::shared_ptr<U>& object) {
  if (!object) return nullptr;
  void* p = object->QueryInterface(T::IID);
  return p ? std::shared_ptr<T>(object, static_cast<T*>(p)) : nullptr;
}

// ---- Editors and modules -------------------------------------------------------------------

class IOTAEditor : public IInterface {
 public:
  static constexpr TGUID IID = "{F17A7BD0-E07D-11D1-AB0B-00C04FB16FB3}";
  virtual std::string FileName() const = 0;
  // Brings this editor to the front (for a unit: the code editor in place of its form).
  virtual void Show() = 0;
};

class IOTASourceEditor : public IOTAEditor {
 public:
  static constexpr TGUID IID = "{5D965803-8147-4D32-B8C5-712F6DDCF98E}";
};

class IOTAProject;

class IOTAModule : public IInterface {
 public:
  // Full path of the module's main file.
  virtual std::string FileName() const = 0;
  // The module's editors: a unit has its source editor, then its form designer if it has one.
  virtual int GetModuleFileCount() = 0;
  virtual std::shared_ptr<IOTAEditor> GetModuleFileEditor(int index) = 0;
  // The projects this module belongs to.
  virtual int GetOwnerCount() = 0;
  virtual std::shared_ptr<IOTAProject> GetOwner(int index) = 0;
  virtual bool Save(bool changeName, bool forceSave) = 0;
  virtual bool Close() = 0;
};

// A project's entry for one of its modules.
class IOTAModuleInfo : public IInterface {
 public:
  virtual std::string FileName() const = 0;  // full path ("" when the entry has no file)
  virtual std::string FormName() const = 0;
};

class IOTAProject : public IOTAModule {
 public:
  virtual int GetModuleCount() = 0;
  virtual std::shared_ptr<IOTAModuleInfo> GetModule(int index) = 0;
};

class IOTAProjectGroup : public IOTAModule {
 public:
  static constexpr TGUID IID = "{F17A7BCB-E07D-11D1-AB0B-00C04FB16FB3}";
  // nullptr when the group has no active project.
  virtual std::shared_ptr<IOTAProject> GetActiveProject() = 0;
};

// ---- Services --------------------------------------------------------------------------------

// The root services object handed to a plug-in; everything else is queried from it.
class IBorlandIDEServices : public IInterface {};

class IOTAModuleServices : public IInterface {
 public:
  static constexpr TGUID IID = "{55A5E848-27FB-4880-8E7C-7F05A9802482}";
  // The modules open in the IDE, in index order.
  virtual int GetModuleCount() = 0;
  virtual std::shared_ptr<IOTAModule> GetModule(int index) = 0;
};

class IOTAActionServices : public IInterface {
 public:
  static constexpr TGUID IID = "{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}";
  virtual bool OpenProject(std::string_view projName, bool newProjGroup) = 0;
  virtual bool OpenFile(std::string_view fileName) = 0;
  // Rereads an open file from disk.
  virtual bool ReloadFile(std::string_view fileName) = 0;
};

// ---- Main menu -------------------------------------------------------------------------------

// A menu item of the IDE's main menu: a component name, a caption (with '&' accelerators), a
// click handler and the items under it.
class TMenuItem {
 public:
  TMenuItem(std::string name, std::string caption, std::function<void()> onClick = {})
      : Name(std::move(name)), Caption(std::move(caption)), OnClick(std::move(onClick)) {}

  std::string Name;
  std::string Caption;
  std::function<void()> OnClick;

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem& Item(int index) const { return *FItems.at(static_cast<size_t>(index)); }
  // This item or the first one below it (depth first) with that component name, or nullptr.
  TMenuItem* Find(std::string_view name);
  // Takes the item and puts it at `index` (0..Count) among this item's children.
  TMenuItem& Insert(int index, std::unique_ptr<TMenuItem> item);
  int IndexOf(const TMenuItem& child) const;
  // The item this one was inserted under (nullptr for the main menu itself).
  TMenuItem* Parent() const { return FParent; }
  // Runs the click handler, if there is one.
  void Click() const;

 private:
  TMenuItem* FParent = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

class INTAServices : public IInterface {
 public:
  static constexpr TGUID IID = "{8209041F-F37F-4570-88B8-6C310FFFF81A}";
  // The IDE's main menu; its children are the top-level menus.
  virtual TMenuItem& MainMenu() = 0;
  // Puts `item` into the main menu next to the item with the component name `targetName`:
  // after or before it, or as its child (last or first) when `insertAsChild` is set.  The
  // menu takes the item over; the result is the item in its place.  Throws
  // std::invalid_argument when there is no item of that name.
  virtual TMenuItem& AddActionMenu(std::string_view targetName, std::unique_ptr<TMenuItem> item,
                                   bool insertAfter, bool insertAsChild) = 0;
};

// ---- Wizards -------------------------------------------------------------------------------------

class IOTANotifier : public IInterface {
 public:
  virtual void AfterSave() = 0;
  virtual void BeforeSave() = 0;
  virtual void Destroyed() = 0;
  virtual void Modified() = 0;
};

// A wizard's state in the IDE's menus: a set of these bits.
enum TWizardStateBit : unsigned { wsEnabled = 1u << 0, wsChecked = 1u << 1 };
using TWizardState = unsigned;

class IOTAWizard : public IOTANotifier {
 public:
  static constexpr TGUID IID = "{B75C0CE0-EEA6-11D1-9504-00608CCBF153}";
  virtual std::string GetIDString() = 0;
  virtual std::string GetName() = 0;
  virtual TWizardState GetState() = 0;
  virtual void Execute() = 0;
};

// ---- The plug-in entry -----------------------------------------------------------------------

// Hands a wizard to the IDE, which keeps it until the plug-in is unloaded.
using TWizardRegisterProc = std::function<bool(std::shared_ptr<IOTAWizard>)>;
// Set by a plug-in that wants to be told before it is unloaded.
using TWizardTerminateProc = std::function<void()>;
// The one function a wizard library exports, under the name kWizardEntryName.
using TWizardInitProc = bool (*)(IBorlandIDEServices* services, const TWizardRegisterProc& registerProc,
                                 TWizardTerminateProc& terminate);
inline constexpr const char* kWizardEntryName = "INITWIZARD0001";

}  // namespace vex
