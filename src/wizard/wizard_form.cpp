/*
 * Runs a fixed-size dialog of several pages that collects the settings of a replace run or the
 * backup file of a restore. The constructor builds the pages, then the buttons, then the bindings,
 * an order it needs because the bindings use the widgets made before them. Showing the dialog
 * fills the pages from FReplaceOptions, which has to be set by then. NextStep checks the page
 * being left, prepares the next one and switches; PrevStep finds the way back from the same radio
 * buttons. Finish copies the controls into the options before closing empties the unit list, while
 * LoadState and SaveState carry position, histories, mode and undo file between uses.
 */
#include "wizard/wizard_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cassert>

#include "engine/expert_res.h"
#include "engine/replace_options.h"
#include "host/settings_store.h"
#include "support/path_utils.h"
#include "support/string_utils.h"
#include "wizard/action_list.h"
#include "wizard/path_box.h"
#include "wizard/product_picture.h"
#include "wizard/qt_text.h"
#include "wizard/summary_box.h"
#include "wizard/wizard_texts.h"

namespace vex {

namespace {

// The width is shared by 8-pixel margins on both sides, the picture (120 at design size) and a gap
// of 10, which leaves the pages at most 468 - 16 - 120 - 10 = 322 pixels. Longer page texts must
// wrap to fit.
constexpr int kClientWidth = 468;
constexpr int kClientHeight = 324;
// Entries a folder history keeps; AddToHistory drops the last one beyond this.
constexpr int kHistorySize = 10;

// Hands back the pointer it was given, with its own type, so a control can be created, named and
// assigned in one expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* Heading(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(align);
  return label;
}

QLabel* Note(const char* name, const QString& text, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setWordWrap(true);
  return label;
}

// The layout becomes the page's own layout, which SetUpKeyboard relies on: it starts its search
// for Tab stops at each page's layout().
QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(6);
  return layout;
}

// The controls of a page that Tab stops at, from top to bottom as the page's layout holds them
// (controls added by a descendant included).
void CollectTabStops(const QLayout* layout, QList<QWidget*>& stops) {
  // Three kinds of item turn up here. A widget that takes Tab is a stop and is not searched
  // further, so a combo box counts once; a widget that does not, such as a group box, is searched
  // through its own layout; a nested layout is searched directly. Stretches and spacings are
  // neither widget nor layout and fall through.
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* w = item->widget()) {
      if (w->focusPolicy() & Qt::TabFocus)
        stops << w;
      else if (w->layout())
        CollectTabStops(w->layout(), stops);
    } else if (const QLayout* inner = item->layout()) {
      CollectTabStops(inner, stops);
    }
  }
}

// The checked one of two radio buttons: Tab and Space reach a group of radio buttons there.
QRadioButton* Checked(QRadioButton* a, QRadioButton* b) { return b->isChecked() ? b : a; }

// The unit file name of an item of the unit list (its text may carry a mark), and whether the
// unit was missing from the disk when the list was filled.
constexpr int kUnitFileRole = Qt::UserRole;
// Set on missing units alone. For other items data() gives an invalid QVariant, whose toBool() is
// false, so IsMissingUnit needs no value stored on them.
constexpr int kUnitMissingRole = Qt::UserRole + 1;
QString UnitFileName(const QListWidgetItem* item) { return item->data(kUnitFileRole).toString(); }
bool IsMissingUnit(const QListWidgetItem* item) { return item->data(kUnitMissingRole).toBool(); }

// Keeps the edit text of a combo box while its list is changed: Qt copies an item into the
// edit field when the current item moves, the dialog's boxes keep what the user sees.
template <class Change>
void KeepingEditText(QComboBox* box, Change change) {
  // The text is copied before the change, since clearing or inserting items may overwrite it. The
  // current index goes to -1 first and the text back last: the other way round, dropping the
  // current item would empty the field again.
  const QString text = box->currentText();
  change();
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

}  // namespace

// The box accepts typed text and does not add it to its list by itself; entries come from
// SetHistoryText and AddToHistory.
QComboBox* TWizardForm::NewHistoryBox(const char* name, QWidget* parent) {
  return Named(new TPathComboBox(parent), name);
}

// The buddy link makes the label's & letter move the focus to the box. Stretch 1 gives the box the
// width that the button leaves over.
void TWizardForm::AddBrowseRow(QBoxLayout* into, QLabel* label, QWidget* box,
                               QPushButton* button) {
  label->setBuddy(box);
  into->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addWidget(box, 1);
  row->addWidget(button);
  into->addLayout(row);
}

// Ends each entry, the last one too, with a line break: the entries A and B give "A\r\nB\r\n", and
// an empty list gives an empty string. SetHistoryText reads this form back.
QString HistoryText(const QComboBox* box) {
  QString text;
  for (int i = 0; i < box->count(); ++i) text += box->itemText(i) + QStringLiteral("\r\n");
  return text;
}

// Replaces the list and leaves the edit text alone, so loading a history does not change the
// folder the user sees.
void SetHistoryText(QComboBox* box, const QString& text) {
  KeepingEditText(box, [&] {
    box->clear();
    for (const std::string& line : SplitLines(S(text))) box->addItem(Q(line));
  });
}

TWizardForm::TWizardForm(IDialogServices& dialogs, IProjectModules& project, QWidget* parent)
    : QDialog(parent), FDialogs(dialogs), FProject(project), FActions(new TActionList(this)) {
  setObjectName(QStringLiteral("WizardForm"));
  // CustomizeWindowHint turns off the default title bar buttons, so the window gets just the parts
  // named here: title, system menu and close button, without minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  // OpenDialog is kept for the form's life and used again for each browse; btRestoreBrowseClick
  // sets only its starting folder.
  OpenDialog.Filter = wiztext::UndoFilesFilter;
  OpenDialog.FileMustExist = true;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(6);
  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  imgPicture = Named(new TProductPicture(this), "imgPicture");
  body->addWidget(imgPicture, 0, Qt::AlignTop);
  PageControl = Named(new QStackedWidget(this), "PageControl");
  body->addWidget(PageControl, 1);
  outer->addLayout(body, 1);

  // PageControl must exist by now, as BuildPages adds the pages to it. Its currentChanged signal
  // is not connected until BindActions, so the first page becoming current does not call PageShown
  // while the buttons are still missing.
  BuildPages();
  auto* separator = Named(new QFrame(this), "Bevel1");
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  outer->addWidget(separator);
  BuildButtons();
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addStretch(1);
  buttons->addWidget(btBack);
  buttons->addWidget(btNext);
  buttons->addSpacing(8);
  buttons->addWidget(btFinish);
  buttons->addSpacing(8);
  buttons->addWidget(btCancel);
  outer->addLayout(buttons);
  BindActions();

  // The design position: centred on the screen.  LoadState may move the form from there.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The centre less half the form's size gives the top left corner: on a free area of 1920 by
    // 1040 at the origin, (959, 519) - (234, 162) = (725, 357).
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
}

TWizardForm::~TWizardForm() = default;

// The pages are created without a parent; the stack takes them over when they are added at the
// end. Each control has its page or a group box on it as parent, so it goes with the page.
void TWizardForm::BuildPages() {
  // Step 1: welcome and mode.
  Step1Sheet = Named(new QWidget, "Step1Sheet");
  {
    auto* l = PageLayout(Step1Sheet);
    l->addWidget(Heading(QStringLiteral("Welcome to Migration Wizard"), Step1Sheet,
                         Qt::AlignHCenter));
    // Stays empty until SetLabel2Caption supplies the source and product names.
    Label2 = Note("Label2", QString(), Step1Sheet);
    l->addWidget(Label2);
    Label11 = Note("Label11",
                   QStringLiteral("If any problem occurs during the migration process, you can "
                                  "restore your project from backup files. However, it is highly "
                                  "recommended to make a reserved copy of your project before "
                                  "running the migration process."),
                   Step1Sheet);
    l->addWidget(Label11);
    l->addStretch(1);
    l->addWidget(Heading(QStringLiteral("Step 1 - Select mode"), Step1Sheet));
    rbModeReplace = Named(new QRadioButton(Step1Sheet), "rbModeReplace");
    // One of the two modes has to be checked from the start, because CurStep, StepCount and the
    // page order read these buttons even if LoadState is not called.
    rbModeReplace->setChecked(true);
    // The stretch at the end keeps the radio button at the left; a control inserted between the
    // two sits right beside the button.
    ModeReplaceRow = new QHBoxLayout;
    ModeReplaceRow->addWidget(rbModeReplace);
    ModeReplaceRow->addStretch(1);
    l->addLayout(ModeReplaceRow);
    // Qt unchecks radio buttons against others with the same parent, so both mode buttons have to
    // stay direct children of Step1Sheet. The same holds for the two destination buttons on their
    // page.
    rbModeRestore = Named(
        new QRadioButton(QStringLiteral("R&estore original files from backup"), Step1Sheet),
        "rbModeRestore");
    l->addWidget(rbModeRestore);
  }
  // Step 2 of a restore: the undo file.
  Step2RestoreSheet = Named(new QWidget, "Step2RestoreSheet");
  {
    auto* l = PageLayout(Step2RestoreSheet);
    l->addWidget(Heading(QStringLiteral("Step 2 - Select backup file"), Step2RestoreSheet));
    l->addSpacing(6);
    edUndoFile = Named(new QLineEdit(Step2RestoreSheet), "edUndoFile");
    ShowPathStart(edUndoFile);
    btRestoreBrowse =
        Named(new QPushButton(QStringLiteral("Bro&wse..."), Step2RestoreSheet), "btRestoreBrowse");
    AddBrowseRow(l, new QLabel(QStringLiteral("&Backup file:"), Step2RestoreSheet), edUndoFile,
                 btRestoreBrowse);
    l->addStretch(1);
    Label5 = Note("Label5",
                  QStringLiteral("Note: Backup file is created while replacing if 'Make backup' "
                                 "option is selected."),
                  Step2RestoreSheet);
    l->addWidget(Label5);
  }
  // Step 2 of a replace: where the units are.
  Step2ReplaceSheet = Named(new QWidget, "Step2ReplaceSheet");
  {
    auto* l = PageLayout(Step2ReplaceSheet);
    l->addWidget(Heading(QStringLiteral("Step 2 - Select location of files to search"),
                         Step2ReplaceSheet));
    l->addSpacing(6);
    rbDestProject = Named(new QRadioButton(QStringLiteral("&Current open project"),
                                           Step2ReplaceSheet),
                          "rbDestProject");
    rbDestProject->setChecked(true);
    l->addWidget(rbDestProject);
    rbDestFolder =
        Named(new QRadioButton(QStringLiteral("&Disk folder"), Step2ReplaceSheet), "rbDestFolder");
    l->addWidget(rbDestFolder);
    // An empty layout takes no control of its own here; what is added to it appears between the
    // destination buttons and the note, and CollectTabStops finds it there.
    DestinationExtras = new QVBoxLayout;
    DestinationExtras->setContentsMargins(0, 6, 0, 0);
    DestinationExtras->setSpacing(3);
    l->addLayout(DestinationExtras);
    l->addStretch(1);
    Label7 = Note("Label7",
                  QStringLiteral("Note: Using 'Current open project' option gives more "
                                 "information about files."),
                  Step2ReplaceSheet);
    l->addWidget(Label7);
  }
  // Step 3 of a project run: the units.
  Step3ProjSheet = Named(new QWidget, "Step3ProjSheet");
  {
    auto* l = PageLayout(Step3ProjSheet);
    l->addWidget(
        Heading(QStringLiteral("Step 3 - Select units to replace components"), Step3ProjSheet));
    lbModules = Named(new QListWidget(Step3ProjSheet), "lbModules");
    l->addWidget(lbModules, 1);
    auto* row = new QHBoxLayout;
    btSelect = Named(new QPushButton(QStringLiteral("Select All"), Step3ProjSheet), "btSelect");
    btDeselect =
        Named(new QPushButton(QStringLiteral("Deselect All"), Step3ProjSheet), "btDeselect");
    row->addWidget(btSelect);
    row->addWidget(btDeselect);
    row->addStretch(1);
    l->addLayout(row);
  }
  // Step 3 of a folder run: the folder.
  Step3DirSheet = Named(new QWidget, "Step3DirSheet");
  {
    auto* l = PageLayout(Step3DirSheet);
    l->addWidget(Heading(QStringLiteral("Step 3 - Select folder to search units"), Step3DirSheet));
    l->addSpacing(6);
    cbDirectory = NewHistoryBox("cbDirectory", Step3DirSheet);
    btBrowseFolder =
        Named(new QPushButton(QStringLiteral("&Browse..."), Step3DirSheet), "btBrowseFolder");
    AddBrowseRow(l, new QLabel(QStringLiteral("Target &folder:"), Step3DirSheet), cbDirectory,
                 btBrowseFolder);
    chSubDirs =
        Named(new QCheckBox(QStringLiteral("Include &subfolders"), Step3DirSheet), "chSubDirs");
    l->addWidget(chSubDirs);
    l->addStretch(1);
  }
  // Step 4: backup and log.
  Step4Sheet = Named(new QWidget, "Step4Sheet");
  {
    auto* l = PageLayout(Step4Sheet);
    l->addWidget(Heading(QStringLiteral("Step 4 - Set advanced options"), Step4Sheet));
    auto* backup = Named(new QGroupBox(Step4Sheet), "gbBackup");
    auto* bl = new QVBoxLayout(backup);
    bl->setSpacing(4);
    // Has no text yet: the caption belongs to the action bound to it in BindActions, as with
    // chWriteLog and the Back, Next and Finish buttons.
    chMakeBackup = Named(new QCheckBox(backup), "chMakeBackup");
    bl->addWidget(chMakeBackup);
    lBackupFolder = Named(new QLabel(QStringLiteral("Backup &folder:"), backup), "lBackupFolder");
    cbBackupDir = NewHistoryBox("cbBackupDir", backup);
    btBrowseBackFolder =
        Named(new QPushButton(QStringLiteral("&Browse..."), backup), "btBrowseBackFolder");
    AddBrowseRow(bl, lBackupFolder, cbBackupDir, btBrowseBackFolder);
    l->addWidget(backup);
    auto* log = Named(new QGroupBox(Step4Sheet), "gbLog");
    auto* ll = new QVBoxLayout(log);
    ll->setSpacing(4);
    chWriteLog = Named(new QCheckBox(log), "chWriteLog");
    ll->addWidget(chWriteLog);
    lblLogNote = Note("lblLogNote",
                      QStringLiteral("Note: Log file will be placed in project folder or target "
                                     "folder you selected."),
                      log);
    ll->addWidget(lblLogNote);
    chViewLog = Named(new QCheckBox(QStringLiteral("View log after replace"), log), "chViewLog");
    ll->addWidget(chViewLog);
    l->addWidget(log);
    l->addStretch(1);
  }
  // The last step: the summary.
  FinalStepSheet = Named(new QWidget, "FinalStepSheet");
  {
    auto* l = PageLayout(FinalStepSheet);
    l->addWidget(Heading(QStringLiteral("Step 5 - Start units converting"), FinalStepSheet));
    Label15 = Note("Label15",
                   QStringLiteral("If you want to review or change any settings, click Back. "
                                  "Otherwise click Finish to start replacing."),
                   FinalStepSheet);
    l->addWidget(Label15);
    l->addWidget(new QLabel(QStringLiteral("Summary:"), FinalStepSheet));
    lSummary = Named(new TSummaryBox(FinalStepSheet), "lSummary");
    l->addWidget(lSummary, 1);
  }
  // The order sets the Tab chain that SetUpKeyboard builds, and the first page added becomes the
  // current one. StepCount works from the number of pages, so a page added here needs a matching
  // change there and in CurStep.
  for (QWidget* page : {Step1Sheet, Step2RestoreSheet, Step2ReplaceSheet, Step3ProjSheet,
                        Step3DirSheet, Step4Sheet, FinalStepSheet})
    PageControl->addWidget(page);
}

void TWizardForm::BuildButtons() {
  btBack = Named(new QPushButton(this), "btBack");
  btNext = Named(new QPushButton(this), "btNext");
  btFinish = Named(new QPushButton(this), "btFinish");
  btCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btCancel");
  // A wizard button with the focus answers Enter; otherwise the page's default does
  // (PageShown).
  for (QPushButton* b : {btBack, btNext, btFinish, btCancel}) b->setAutoDefault(true);
}

// Runs when the dialog is shown and not in the constructor, so the controls that a descendant adds
// in its own constructor are found too.
void TWizardForm::SetUpKeyboard() {
  // Every other button (Browse, Select All...) answers Space only: none may become the
  // dialog's default behind the user's back, as Qt makes a dialog's buttons by default.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b != btBack && b != btNext && b != btFinish && b != btCancel) b->setAutoDefault(false);
  // One chain runs through the pages in stack order and ends with the wizard buttons. Qt passes
  // over hidden widgets when Tab is pressed, so on a given page the chain amounts to that page's
  // controls and then the buttons, with Next ahead of Back.
  QList<QWidget*> chain;
  for (int i = 0; i < PageControl->count(); ++i) CollectTabStops(PageControl->widget(i)->layout(), chain);
  chain << btNext << btFinish << btBack << btCancel;
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// The control that gets the focus when a page comes up. For a pair of radio buttons it is the
// checked one, since giving the focus to the other would put the user beside the actual choice. A
// page not listed is taken for the final one.
QWidget* TWizardForm::FirstInput(QWidget* page) const {
  if (page == Step1Sheet) return Checked(rbModeReplace, rbModeRestore);
  if (page == Step2RestoreSheet) return edUndoFile;
  if (page == Step2ReplaceSheet) return Checked(rbDestProject, rbDestFolder);
  if (page == Step3ProjSheet) return lbModules;
  if (page == Step3DirSheet) return cbDirectory;
  if (page == Step4Sheet) return chMakeBackup;
  return lSummary;
}

// Called through the stack's currentChanged signal, and directly by FormShow for the first page.
// Enter then means Next on every page but the last, where it means Finish.
void TWizardForm::PageShown() {
  QWidget* page = PageControl->currentWidget();
  btNext->setDefault(page != FinalStepSheet);
  btFinish->setDefault(page == FinalStepSheet);
  // Set here, Qt would move the focus out of the page left behind to the next button that
  // takes it, whatever page comes.
  FirstInput(page)->setFocus(Qt::TabFocusReason);
}

// Each action pairs what a click does with a function that refreshes its enabled state. The
// lambdas call virtual or plain methods on this form, so they must not outlive it; FActions is the
// form's child and goes with it.
void TWizardForm::BindActions() {
  actBack = FActions->Add("actBack", QStringLiteral("< Back"), [this] { actBackExecute(); },
                          [this] { actBackUpdate(); });
  actNext = FActions->Add("actNext", QStringLiteral("Next >"), [this] { actNextExecute(); },
                          [this] { actNextUpdate(); });
  actFinish = FActions->Add("actFinish", QStringLiteral("Finish"), [this] { actFinishExecute(); },
                            [this] { actFinishUpdate(); });
  actMakeBackup =
      FActions->Add("actMakeBackup", QStringLiteral("&Make backup"),
                    [this] { actMakeBackupExecute(); }, [this] { actMakeBackupUpdate(); });
  actWriteLog = FActions->Add("actWriteLog", QStringLiteral("&Write log"),
                              [this] { actWriteLogExecute(); }, [this] { actWriteLogUpdate(); });
  FActions->Bind(btBack, actBack);
  FActions->Bind(btNext, actNext);
  FActions->Bind(btFinish, actFinish);
  FActions->Bind(chMakeBackup, actMakeBackup);
  FActions->Bind(chWriteLog, actWriteLog);
  // Finish closes with OK after its action copied the values (when the action was enabled).
  connect(btFinish, &QPushButton::clicked, this, [this] {
    // Accepting leads through done() to FormClose, which clears the unit list, so actFinishExecute
    // must have read the list before this runs. That is why the connection comes after Bind: Qt
    // calls the slots of a signal in the order they were connected.
    if (actFinish->isEnabled()) accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(PageControl, &QStackedWidget::currentChanged, this, &TWizardForm::PageShown);

  // A radio button reports a click when it becomes checked, by the user or by code.
  auto onChecked = [this](QRadioButton* button, void (TWizardForm::*handler)()) {
    // A switch of mode toggles two buttons, one off and one on; the test on checked lets just the
    // second through, so the handler runs once. Calling through the member pointer still reaches
    // an override in a descendant.
    connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
      if (checked) (this->*handler)();
    });
  };
  // Both buttons lead to the same handler because the number of steps in the caption changes in
  // either direction.
  onChecked(rbModeReplace, &TWizardForm::rbModeReplaceClick);
  onChecked(rbModeRestore, &TWizardForm::rbModeReplaceClick);
  connect(btRestoreBrowse, &QPushButton::clicked, this, &TWizardForm::btRestoreBrowseClick);
  connect(btSelect, &QPushButton::clicked, this, &TWizardForm::btSelectClick);
  connect(btDeselect, &QPushButton::clicked, this, &TWizardForm::btDeselectClick);
  connect(btBrowseFolder, &QPushButton::clicked, this, &TWizardForm::btBrowseFolderClick);
  connect(btBrowseBackFolder, &QPushButton::clicked, this, &TWizardForm::btBrowseBackFolderClick);
  // Only the user's edits count as a change of the backup folder, not the suggestion.
  connect(cbBackupDir->lineEdit(), &QLineEdit::textEdited, this, &TWizardForm::cbBackupDirChange);
  // Picking from the drop-down list does not emit textEdited, so it is connected separately.
  // Neither signal fires when code sets the text, as SuggestBackupDir does.
  connect(cbBackupDir, &QComboBox::activated, this, &TWizardForm::cbBackupDirChange);
}

// --- Steps -------------------------------------------------------------------------------

int TWizardForm::CurStep() const {
  QWidget* page = PageControl->currentWidget();
  if (page == Step1Sheet) return 1;
  if (page == Step2RestoreSheet || page == Step2ReplaceSheet) return 2;
  if (page == Step3ProjSheet || page == Step3DirSheet) return 3;
  if (page == Step4Sheet) return 4;
  return rbModeRestore->isChecked() ? 3 : 5;
}

// Steps 2 and 3 each have two alternative pages, of which a run shows one: 7 pages - 2 = 5 steps
// for a replace. A restore has mode, undo file and summary, which makes 3.
int TWizardForm::StepCount() const {
  return rbModeRestore->isChecked() ? 3 : PageControl->count() - 2;
}

void TWizardForm::UpdateCaption() {
  // The three values go in with one arg call, so a product name that contains a marker such as %2
  // is kept as it is and not filled in by the next value.
  setWindowTitle(Q(wiztext::StepCaption)
                     .arg(FProductName, QString::number(CurStep()), QString::number(StepCount())));
}

// The caption is built from the current page, so it has to follow the switch. The switch itself
// brings PageShown along when the page really changes.
void TWizardForm::GoTo(QWidget* page) {
  PageControl->setCurrentWidget(page);
  UpdateCaption();
}

void TWizardForm::ShowMessage(const QString& text) {
  assert(FReplaceOptions && "the expert sets the options before showing the form");
  FDialogs.MessageBox(FReplaceOptions->Caption(), S(text), TMsgDlgType::mtInformation, mbOK);
}

// The folder that relative backup paths start from: the project file's folder for a project run,
// the typed folder otherwise. FProjectName is read in FormShow, so the result means nothing before
// the dialog is shown.
QString TWizardForm::TargetFolder() const {
  return rbDestProject->isChecked() ? Q(ExtractFilePath(S(FProjectName))) : cbDirectory->currentText();
}

// A page that fails its check stays current, with a message and the focus back on the control to
// correct. What the next page displays is prepared before the switch, so the user does not see it
// empty or with the values of an earlier pass.
void TWizardForm::NextStep() {
  QWidget* page = PageControl->currentWidget();
  if (page == Step1Sheet) {
    GoTo(rbModeRestore->isChecked() ? Step2RestoreSheet : Step2ReplaceSheet);
  } else if (page == Step2RestoreSheet) {
    // actNextUpdate has already ruled out an empty name; whether the file exists is tested here,
    // where the message can quote it.
    if (FileExists(S(edUndoFile->text()))) {
      BuildRestoreSummary();
      GoTo(FinalStepSheet);
    } else {
      ShowMessage(Q(wiztext::UndoFileMissing).arg(edUndoFile->text()));
      edUndoFile->setFocus();
    }
  } else if (page == Step2ReplaceSheet) {
    if (rbDestProject->isChecked()) {
      FillUnitList();
      GoTo(Step3ProjSheet);
    } else {
      GoTo(Step3DirSheet);
    }
  } else if (page == Step3ProjSheet) {
    if (CheckUnitsSelected()) {
      // Has to wait until the destination and the folder are settled, because the suggestion is
      // built from TargetFolder. After a step back and another choice it is worked out again,
      // unless the user has set a backup folder.
      SuggestBackupDir();
      PageControl->setCurrentWidget(Step4Sheet);
    }
    UpdateCaption();
  } else if (page == Step3DirSheet) {
    if (DirectoryExists(S(cbDirectory->currentText()))) {
      SuggestBackupDir();
      GoTo(Step4Sheet);
    } else {
      ShowMessage(Q(wiztext::TargetDirMissing).arg(cbDirectory->currentText()));
      cbDirectory->setFocus();
    }
  } else if (page == Step4Sheet) {
    BuildReplaceSummary();
    GoTo(FinalStepSheet);
  } else {
    UpdateCaption();
  }
  // The enabled states depend on the current page, so they are refreshed after the switch; for
  // instance Next goes off on the final page.
  UpdateActions();
}

// Keeps no record of the pages visited. The radio buttons that chose the way forward are on pages
// the user has to return to before changing them, so they still give the right way back.
void TWizardForm::PrevStep() {
  QWidget* page = PageControl->currentWidget();
  if (page == Step2RestoreSheet || page == Step2ReplaceSheet)
    PageControl->setCurrentWidget(Step1Sheet);
  else if (page == Step3ProjSheet || page == Step3DirSheet)
    PageControl->setCurrentWidget(Step2ReplaceSheet);
  else if (page == Step4Sheet)
    PageControl->setCurrentWidget(rbDestProject->isChecked() ? Step3ProjSheet : Step3DirSheet);
  else if (page == FinalStepSheet)
    PageControl->setCurrentWidget(rbModeRestore->isChecked() ? Step2RestoreSheet : Step4Sheet);
  UpdateCaption();
  UpdateActions();
}

void TWizardForm::FillUnitList() {
  // A filled list is kept, so the user's ticks survive going Back and Next again. FormClose
  // empties it, and the next showing reads the project afresh.
  if (lbModules->count() > 0) return;
  const int count = FProject.GetUnitCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = FProject.GetUnitName(i);
    // The length test comes first because size() - 4 would wrap round to a huge offset for a
    // shorter name. "Unit1.PAS" has 9 characters, so the part from offset 5, ".PAS", is compared.
    if (name.size() < 4 || !SameText(std::string_view(name).substr(name.size() - 4), ".PAS")) continue;
    const QString fileName = Q(ExtractFileName(name));
    auto* item = new QListWidgetItem(fileName, lbModules);
    item->setData(kUnitFileRole, fileName);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // A unit the project names but the disk lacks is shown, greyed and never ticked: the run
    // leaves it out and its report lists it.
    if (!FileExists(name)) {
      item->setData(kUnitMissingRole, true);
      item->setText(Q(wiztext::UnitMissingMark).arg(fileName));
      item->setToolTip(Q(wiztext::UnitMissingHint).arg(Q(name)));
      // Without these flags the item can be neither ticked nor selected by the user; btSelectClick
      // passes over it by its role, since code could still tick it.
      item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
  }
  // A new list starts with every unit ticked that exists on the disk.
  btSelectClick();
}

// Missing units are never ticked, so a list that holds nothing else is refused just like an empty
// one.
bool TWizardForm::CheckUnitsSelected() {
  for (int i = 0; i < lbModules->count(); ++i)
    if (lbModules->item(i)->checkState() == Qt::Checked) return true;
  FDialogs.MessageBox(wiztext::InformationTitle, wiztext::NoUnitSelected,
                      TMsgDlgType::mtInformation, mbOK);
  lbModules->setFocus();
  return false;
}

// Once the user has edited, picked or browsed for a backup folder, that choice stands even if the
// target folder changes later.
void TWizardForm::SuggestBackupDir() {
  if (FBackupDirModified) return;
  cbBackupDir->setEditText(Q(CombinePath(S(TargetFolder()), wiztext::BackupFolderName)));
}

// Gives the folder the run will use, which can differ from the text in the box: "old" becomes the
// folder old inside TargetFolder(). The summary, the options and the saved undo file name all go
// through here and so agree with each other.
QString TWizardForm::GetBackupDir() const {
  const QString text = cbBackupDir->currentText();
  // A rooted path stands for itself; anything else is taken inside the project or target
  // folder.
  if (!text.isEmpty() && text.startsWith(QChar(kPathDelim))) return text;
  return Q(CombinePath(S(TargetFolder()), S(text)));
}

// --- Browse buttons and lists --------------------------------------------------------------

void TWizardForm::btRestoreBrowseClick() {
  OpenDialog.InitialDir = ExtractFilePath(S(edUndoFile->text()));
  // A cancelled dialog returns no value and leaves the text as it was.
  if (std::optional<std::string> file = FDialogs.OpenFile(OpenDialog)) edUndoFile->setText(Q(*file));
}

void TWizardForm::btSelectClick() {
  for (int i = 0; i < lbModules->count(); ++i)
    if (!IsMissingUnit(lbModules->item(i))) lbModules->item(i)->setCheckState(Qt::Checked);
}

void TWizardForm::btDeselectClick() {
  // Missing units need no exception here, as they are unticked already.
  for (int i = 0; i < lbModules->count(); ++i) lbModules->item(i)->setCheckState(Qt::Unchecked);
}

void TWizardForm::btBrowseFolderClick() {
  if (std::optional<std::string> dir =
          FDialogs.SelectDirectory({wiztext::SelectDirectoryTitle, {}, {}}))
    cbDirectory->setEditText(Q(*dir));
}

void TWizardForm::btBrowseBackFolderClick() {
  if (std::optional<std::string> dir =
          FDialogs.SelectDirectory({wiztext::SelectDirectoryTitle, {}, {}})) {
    cbBackupDir->setEditText(Q(*dir));
    // Setting the text from code does not emit textEdited, so the flag is set by hand; otherwise
    // the next SuggestBackupDir would replace the folder just chosen.
    FBackupDirModified = true;
  }
}

void TWizardForm::cbBackupDirChange() { FBackupDirModified = true; }

void TWizardForm::rbModeReplaceClick() { UpdateCaption(); }

// Puts the current text at the top of the list. MatchFixedString compares without regard to case,
// so a path that differs from an entry only in case is not added again, and an entry already
// present keeps its place. With 10 entries, a new one makes 11 and the last is removed.
void TWizardForm::AddToHistory(QComboBox* box) {
  const QString text = box->currentText();
  if (text.isEmpty() || box->findText(text, Qt::MatchFixedString) >= 0) return;
  KeepingEditText(box, [&] {
    box->insertItem(0, text);
    if (box->count() > kHistorySize) box->removeItem(box->count() - 1);
  });
}

// --- Actions -------------------------------------------------------------------------------

void TWizardForm::UpdateActions() { FActions->UpdateActions(); }

void TWizardForm::actBackExecute() { PrevStep(); }

void TWizardForm::actBackUpdate() { actBack->setEnabled(PageControl->currentWidget() != Step1Sheet); }

void TWizardForm::actNextExecute() { NextStep(); }

// Tests for empty text alone; whether the path exists is checked by NextStep on the click, which
// can then say what is wrong.
void TWizardForm::actNextUpdate() {
  QWidget* page = PageControl->currentWidget();
  if (page == Step2RestoreSheet)
    actNext->setEnabled(!edUndoFile->text().isEmpty());
  else if (page == Step3DirSheet)
    actNext->setEnabled(!cbDirectory->currentText().isEmpty());
  else
    actNext->setEnabled(page != FinalStepSheet);
}

// Copies the controls into the expert's options. This has to happen while the dialog still holds
// its unit list.
void TWizardForm::actFinishExecute() {
  TReplaceOptions& o = *FReplaceOptions;
  if (rbDestProject->isChecked()) {
    o.Dest = sdProject;
    // The missing units go with the ticked ones, for the run to skip and list in its report.
    o.SkipMissing = false;
    // Runs from the end because taking an item out moves the later ones down by one; going
    // upwards, the item after a removed one would be passed over. takeItem hands the item to the
    // caller, hence the delete.
    for (int i = lbModules->count() - 1; i >= 0; --i) {
      const QListWidgetItem* item = lbModules->item(i);
      if (IsMissingUnit(item))
        o.SkipMissing = true;
      else if (item->checkState() != Qt::Checked)
        delete lbModules->takeItem(i);
    }
    std::string modules;
    // Uses the stored file name, as a missing unit's text carries a mark. With A ticked, B
    // unticked and C missing, the loop above leaves A and C, the list becomes "A\r\nC\r\n" and
    // SkipMissing is true.
    for (int i = 0; i < lbModules->count(); ++i) modules += S(UnitFileName(lbModules->item(i))) + "\r\n";
    o.ModuleList = modules;
  } else {
    o.Dest = sdDirectory;
  }
  o.Directory = S(cbDirectory->currentText());
  o.IncludeSubDirs = chSubDirs->isChecked();
  o.MakeBackup = chMakeBackup->isChecked();
  // Both names come from virtual methods, so a descendant with fields for them supplies its values
  // without overriding this copy.
  o.ConnectionDefFileName = S(GetConnectionDefFileName());
  o.DriverConfFileName = S(GetDriverConfFileName());
  o.BackupDir = S(GetBackupDir());
  o.WriteLog = chWriteLog->isChecked();
  o.ViewLog = chViewLog->isChecked();
  // The boxes keep their edit text while their lists change, so SaveState can still read the
  // backup folder from cbBackupDir afterwards.
  AddToHistory(cbDirectory);
  AddToHistory(cbBackupDir);
}

void TWizardForm::actFinishUpdate() {
  actFinish->setEnabled(PageControl->currentWidget() == FinalStepSheet);
}

// Nothing to do on a click: the check box holds the state itself, and actMakeBackupUpdate brings
// the folder controls into line with it. The log action works the same way.
void TWizardForm::actMakeBackupExecute() {}

void TWizardForm::actMakeBackupUpdate() {
  const bool on = chMakeBackup->isChecked();
  lBackupFolder->setEnabled(on);
  cbBackupDir->setEnabled(on);
  btBrowseBackFolder->setEnabled(on);
}

void TWizardForm::actWriteLogExecute() {}

void TWizardForm::actWriteLogUpdate() {
  const bool on = chWriteLog->isChecked();
  chViewLog->setEnabled(on);
  lblLogNote->setEnabled(on);
}

// --- Summary, mode, welcome text -----------------------------------------------------------

void TWizardForm::BuildRestoreSummary() {
  lSummary->setText(Q(wiztext::SummaryMode) + Q(wiztext::SummaryRestore) +
                    Q(wiztext::SummaryUndoFile).arg(edUndoFile->text()));
}

// Built anew each time step 4 is left, so changes made after a step back show up. Each arg is
// applied to its own piece before the pieces are joined, so a % in a path cannot be taken for a
// marker of a later piece.
void TWizardForm::BuildReplaceSummary() {
  QString text = Q(wiztext::SummaryMode) + Q(wiztext::SummaryReplace).arg(Q(FReplaceOptions->SourceName())) +
                 SourceKindSummary() + Q(wiztext::SummaryDestination);
  if (rbDestProject->isChecked())
    text += Q(wiztext::SummaryProject);
  else
    text += Q(wiztext::SummaryFolder).arg(cbDirectory->currentText());
  if (chMakeBackup->isChecked()) text += Q(wiztext::SummaryBackupDir).arg(GetBackupDir());
  if (chWriteLog->isChecked()) {
    text += Q(wiztext::SummaryWriteLog);
    if (chViewLog->isChecked()) text += Q(wiztext::SummaryViewLog);
  }
  if (rbDestProject->isChecked()) {
    text += Q(wiztext::SummaryUnits);
    // Missing units are gathered apart while the ticked ones go straight into the text, so that
    // they end up together under their own heading, which is left out when there are none.
    QString missing;
    for (int i = 0; i < lbModules->count(); ++i) {
      const QListWidgetItem* item = lbModules->item(i);
      if (IsMissingUnit(item))
        missing += UnitFileName(item) + QLatin1Char('\n');
      else if (item->checkState() == Qt::Checked)
        text += UnitFileName(item) + QLatin1Char('\n');
    }
    if (!missing.isEmpty()) text += Q(wiztext::SummaryMissingUnits) + missing;
  }
  lSummary->setText(text);
}

// Adds nothing here; a descendant may return lines that go between the mode and the destination.
QString TWizardForm::SourceKindSummary() { return {}; }

// This form knows one kind of replace, numbered 0; a descendant that offers several returns the
// index of the chosen one.
int TWizardForm::GetWizardMode() { return rbModeRestore->isChecked() ? RestoreWizardMode : 0; }

void TWizardForm::SetLabel2Caption(const QString& sourceName, const QString& productName) {
  Label2->setText(Q(wiztext::Label2Text).arg(productName, sourceName, productName));
}

// --- Settings ------------------------------------------------------------------------------

void TWizardForm::LoadState(TSettingsStore& iniFile, std::string_view section) {
  // The present position is the default, so without saved values the form stays centred.
  const QPoint saved(iniFile.ReadInteger(section, "Left", x()), iniFile.ReadInteger(section, "Top", y()));
  // A position saved on a screen that is gone would hide the dialog: it then stays centred.
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(QRect(saved, size()))) {
      // Any overlap is enough: on a screen 1920 wide, a saved Left of 1900 still shows 20 pixels
      // and is used, while 1930 matches no part of that screen. The fixed size set in the
      // constructor makes size() right before the form has been shown.
      move(saved);
      break;
    }
  SetHistoryText(cbDirectory, Q(iniFile.ReadString(section, "DirHistory", "")));
  SetHistoryText(cbBackupDir, Q(iniFile.ReadString(section, "BackDirHistory", "")));
  // Checking one mode button unchecks the other.
  const bool replace = iniFile.ReadBool(section, "ReplaceMode", rbModeReplace->isChecked());
  (replace ? rbModeReplace : rbModeRestore)->setChecked(true);
  edUndoFile->setText(Q(iniFile.ReadString(section, "LastUndo", "")));
}

// Works from the controls as they stand, so the histories include the folders that Finish has just
// added.
void TWizardForm::SaveState(TSettingsStore& iniFile, std::string_view section) {
  iniFile.WriteInteger(section, "Left", x());
  iniFile.WriteInteger(section, "Top", y());
  iniFile.WriteString(section, "DirHistory", S(HistoryText(cbDirectory)));
  iniFile.WriteString(section, "BackDirHistory", S(HistoryText(cbBackupDir)));
  iniFile.WriteBool(section, "ReplaceMode", rbModeReplace->isChecked());
  // Stores the undo file belonging to the current backup folder and not the text of edUndoFile, so
  // the next LoadState offers that file for a restore. With the backup switched off, the entry is
  // cleared.
  iniFile.WriteString(section, "LastUndo",
                      chMakeBackup->isChecked()
                          ? CombinePath(S(GetBackupDir()), res::sUndoFileName)
                          : std::string());
}

// --- Showing and closing -------------------------------------------------------------------

void TWizardForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored. Going on would put the options back over the user's input and return to the first
  // page.
  if (event->spontaneous()) return;
  SetUpKeyboard();
  FormShow();
}

void TWizardForm::FormShow() {
  assert(FReplaceOptions && "the expert sets the options before showing the form");
  const TReplaceOptions& o = *FReplaceOptions;
  FProjectName = Q(FProject.GetProjectName());
  // Without an open project the project choice is disabled and the folder choice checked, whatever
  // the options say, because there would be no units to list.
  rbDestProject->setEnabled(!FProjectName.isEmpty());
  if (FProjectName.isEmpty())
    rbDestFolder->setChecked(true);
  else if (o.Dest == sdProject)
    rbDestProject->setChecked(true);
  else
    rbDestFolder->setChecked(true);
  cbDirectory->setEditText(Q(o.Directory));
  chSubDirs->setChecked(o.IncludeSubDirs);
  cbBackupDir->setEditText(QString());
  chMakeBackup->setChecked(o.MakeBackup);
  chWriteLog->setChecked(o.WriteLog);
  chViewLog->setChecked(o.ViewLog);
  GoTo(Step1Sheet);
  // Needed besides GoTo: a dialog shown for the first time is on Step1Sheet already, so the stack
  // emits no currentChanged and neither the focus nor the default button would be set.
  PageShown();
  UpdateActions();
}

// Finish, Cancel, Escape and the close button all end here, through accept() or reject(), so the
// list is cleared whichever way the dialog closes.
void TWizardForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

// An empty list is what makes FillUnitList read the project again, so a later showing does not
// offer the units of a project that has changed since.
void TWizardForm::FormClose() { lbModules->clear(); }

}  // namespace vex
