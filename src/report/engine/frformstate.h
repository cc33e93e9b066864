#pragma once
// Window places of the engine's windows, kept in the user's settings under
// RegistryRootKey + "\Form\" + the window's class name: "XPosition",
// "YPosition", "Width", "Height" and "Maximized".
#include <QRect>
#include <QString>
#include <QStringList>

class QSettings;
class QWidget;

// The settings key the engine keeps window and toolbar places under: RegistryRootKey, or the
// engine's own while nothing has set one ("Software\OrvReport").
QString frRegistryRoot();
// A stored integer, or `current` when it is missing or unreadable.
int frReadInt(QSettings &s, const QString &name, int current);
// The rectangle moved and cut to fit the available area of the screen it lands on.
QRect frFitToScreen(QRect r);

// Centres the window at its size on the available area of the screen its parent window lies
// on (the primary screen without one).
void frCentreOnScreen(QWidget *form);

// The settings group of a window class ("Software/OrvReport/Form/TfrPreviewForm").
QString frFormStateGroup(const QString &className);

// The folder a file dialog for `purpose` ("Pdf", "Prepared", "Report", "Picture", "TemplatePicture")
// opens in: the one its last file was chosen in, kept in the user's settings under
// RegistryRootKey + "\Folders\" + purpose, or the user's home while none is kept or the
// kept one is gone.
QString frLastFolder(const QString &purpose);
// Keeps the folder of the file just chosen for `purpose`.
void frKeepFolder(const QString &purpose, const QString &chosenFile);

// The name a file chosen in a save dialog is written under: a suffix among `own` (this save's
// report extensions, with their dots, any case) or a bare final dot gives way to `extension`;
// any other suffix is part of the name and `extension` follows it ("月报2024.12" gives
// "月报2024.12.frf").
QString frSaveFileName(const QString &chosen, const QString &extension, const QStringList &own);
// Whether `name` may be written once the save dialog confirmed `chosen`: when it is another
// file that exists, the operator is asked first (the dialog asked about `chosen` only).
bool frMayReplace(QWidget *parent, const QString &chosen, const QString &name);

// Writes the window's bounds (its normal bounds while maximised) and whether it is maximised.
void SaveFormState(QWidget *form);
// Restores what SaveFormState wrote. A stored "Maximized" of false makes the
// window normal; a missing one leaves the window state as it is. Missing or
// unreadable values keep the current bounds; restored bounds are moved and cut
// to fit the available area of the screen they land on.
void RestoreFormState(QWidget *form);
