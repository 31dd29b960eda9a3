/*
 * Answers the program's dialog requests with modal Qt dialogs, turning UTF-8 text into QString on
 * the way in and a chosen path into std::string, or nullopt when cancelled, on the way out. The
 * dialogs take the window active at the time of the call as their parent. A QApplication must
 * exist before the services are used; TQtDesktop creates it and owns both.
 */
#include "wizard/qt_dialog_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QUrl>

#include "wizard/message_form.h"
#include "wizard/qt_text.h"
#include "wizard/save_warn_form.h"

namespace vex {

QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Steps through text and pattern pairs; a last text without patterns is dropped. "Delphi
  // projects (*.dpr;*.dproj)|*.dpr;*.dproj" becomes "Delphi projects (*.dpr *.dproj)", as Qt
  // separates patterns by blanks.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i].trimmed();
    // The pattern list in the text's own parentheses is replaced by the real one.
    if (text.endsWith(QLatin1Char(')')) && text.lastIndexOf(QLatin1Char('(')) >= 0)
      text = text.left(text.lastIndexOf(QLatin1Char('('))).trimmed();
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Read as a plain wildcard, "*.*" would miss names without a dot, such as Makefile.
    for (QString& p : patterns)
      if (p.trimmed() == QLatin1String("*.*")) p = QStringLiteral("*");
    const QString list = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    filters << (text.isEmpty() ? list : text + QLatin1Char(' ') + list);
  }
  return filters;
}

TModalResult TQtDialogServices::MessageBox(std::string_view title, std::string_view text,
                                           TMsgDlgType type, TMsgDlgButtons buttons) {
  TMessageForm box(title, text, type, buttons, QApplication::activeWindow());
  return box.Run();
}

std::optional<std::string> TQtDialogServices::OpenFile(const TOpenFileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), Q(request.Title), Q(request.InitialDir));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(request.Filter));
  if (!request.FileName.empty()) dialog.selectFile(Q(request.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> TQtDialogServices::SelectDirectory(
    const TSelectDirectoryRequest& request) {
  // Root is only the starting folder when no Directory is given; the user can still leave it.
  const std::string& start = request.Directory.empty() ? request.Root : request.Directory;
  const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                        Q(request.Title), Q(start));
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

TSaveWarnAnswer TQtDialogServices::SaveWarnDialog(const TSaveWarnRequest& request) {
  TSaveWarnForm form(QApplication::activeWindow());
  form.setWindowTitle(Q(request.Caption));
  form.lblWarn->setText(Q(request.Question));
  form.lblNote->setText(Q(request.Note));
  const bool yes = form.exec() == QDialog::Accepted;
  // The tick is returned with a No as well as with a Yes.
  return {yes, form.chkDontAsk->isChecked()};
}

bool TQtDialogServices::ShellOpen(std::string_view fileName) {
  // fromLocalFile keeps characters such as '#' and '%' as part of the path instead of reading them
  // as URL syntax.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(fileName)));
}

void TQtDialogServices::SetWaitCursor(bool busy) {
  // Qt stacks override cursors, so each call with true needs its own call with false before the
  // normal cursor is back.
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The members are initialised in the order of their declaration, which matters here: FArgv points
// into FName's buffer, and QApplication takes FArgc by reference. On destruction the application
// goes before both.
TQtDesktop::TQtDesktop(std::string applicationName)
    : FName(std::move(applicationName)),
      FArgv{FName.data(), nullptr},
      FApp(std::make_unique<QApplication>(FArgc, FArgv)) {}

// Defined here because unique_ptr needs the complete QApplication type to delete it.
TQtDesktop::~TQtDesktop() = default;

}  // namespace vex
