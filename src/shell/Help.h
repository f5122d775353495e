#pragma once

#include <QString>

class QWidget;

namespace zuva {

// The manual: a PDF file next to the program, opened with the system's viewer.
inline constexpr char ManualFileName[] = "ZUVA_Handbuch.pdf";

// Full path of the manual in the program's folder.
QString manualPath();

// Opens the manual. A missing file or a failing viewer is reported in a message box over
// `parent`; returns whether the viewer was started.
bool openManual(QWidget *parent);

// Makes F1 open the manual from every window of the application, dialogs included, over the
// window that has the focus. Call once after the application object exists.
void installHelpKey();

// The texts of those two message boxes; both name the file.
QString missingManualMessage(const QString &path);
QString openFailedMessage(const QString &path);

} // namespace zuva
