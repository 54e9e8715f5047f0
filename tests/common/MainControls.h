/*
 * Gives tests typed access to the main window without touching its private parts. One macro turns
 * each control's name into an inline function that looks the control up below the window at the
 * moment of the call, through Child, so nothing is cached and a missing control ends the program.
 * The functions at the end go past the widgets to the data objects held by the window and its
 * controllers, and ListDocuments fills the document list through one of them.
 */
#pragma once
// The main window's controls, found by their object names as a user's tools would:
// LBFiles(w) is the document list of the window w. The three lists only show data
// kept below the window; a test puts lines there through Documents, Journal, Roots.
#include "app/UnitTomesifter.h"
#include "browse/BrowseController.h"
#include "fileops/ReleaseController.h"
#include "names/IsbnFoundList.h"
#include "platform/RootFolders.h"
#include "tests/common/Child.h"
#include "viewer/DocumentViewer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

// The one Name serves twice: as the function's name and, through #Name, as the object name
// searched for. TOME_MAIN_CONTROL(QLabel, LabelDir) thus gives LabelDir(w), which returns
// Child<QLabel>(w, "LabelDir"). Renaming a control in the window means renaming it here as well.
// The search covers nested children, so the tab a control sits on does not matter. Type takes part
// in the match: a control of the right name but another class counts as missing, while QWidget
// accepts a widget of any class.
#define TOME_MAIN_CONTROL(Type, Name) \
    inline Type *Name(const TFormTomesifter *window) { return Child<Type>(window, #Name); }
// tabs
TOME_MAIN_CONTROL(QTabWidget, PageControlAll)
TOME_MAIN_CONTROL(QWidget, TabSheet1)
TOME_MAIN_CONTROL(QWidget, TabSheet2)
TOME_MAIN_CONTROL(QWidget, TabSheet3)
TOME_MAIN_CONTROL(QWidget, TabSheet4)
TOME_MAIN_CONTROL(QWidget, TabSheet5)
TOME_MAIN_CONTROL(QWidget, TabSheet6)
// View tab
TOME_MAIN_CONTROL(QWidget, PanelCB)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonCFiles)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonRefreshDir)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonPrevFile)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonNextFile)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonGoTo)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonDelFile)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonNewDoc)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonNewDocAndCopyText)
TOME_MAIN_CONTROL(QLineEdit, EditDropText)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonAddDropText)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonAddToEditDropText)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonShISBN)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonOpenFileNewWin)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonYesNB)
TOME_MAIN_CONTROL(QToolButton, SpeedButtonExit)
TOME_MAIN_CONTROL(QWidget, PanelFiles)
TOME_MAIN_CONTROL(QListWidget, LBFiles)
TOME_MAIN_CONTROL(QSplitter, Splitter1)
TOME_MAIN_CONTROL(QWidget, PanelWB)
TOME_MAIN_CONTROL(DocumentViewer, WBAll)
// Options tab
TOME_MAIN_CONTROL(QLabel, LabelDir)
TOME_MAIN_CONTROL(QLabel, LabelExt)
TOME_MAIN_CONTROL(QLabel, LabelDirToDel)
TOME_MAIN_CONTROL(QLineEdit, EditDir)
TOME_MAIN_CONTROL(QPushButton, BitBtnGetDir)
TOME_MAIN_CONTROL(QCheckBox, CheckBoxSubDir)
TOME_MAIN_CONTROL(QCheckBox, CheckBoxFilter)
TOME_MAIN_CONTROL(QLineEdit, EditFilter)
TOME_MAIN_CONTROL(QLineEdit, EditExt)
TOME_MAIN_CONTROL(QLineEdit, EDirToDel)
TOME_MAIN_CONTROL(QPushButton, BitBtnGetDirToDel)
TOME_MAIN_CONTROL(QGroupBox, GroupBoxListBazDir)
TOME_MAIN_CONTROL(QListWidget, ListBoxBazDir)
TOME_MAIN_CONTROL(QPushButton, ButtonAddDir)
TOME_MAIN_CONTROL(QPushButton, ButtonDelDir)
TOME_MAIN_CONTROL(QPushButton, ButtonClearAll)
TOME_MAIN_CONTROL(QCheckBox, CheckBoxFindRazdInNameFile)
TOME_MAIN_CONTROL(QCheckBox, CheckBoxProposals)
TOME_MAIN_CONTROL(QCheckBox, CheckBoxIsbnAtStart)
TOME_MAIN_CONTROL(QCheckBox, CheckBoxOcr)
TOME_MAIN_CONTROL(QLabel, Label3)
TOME_MAIN_CONTROL(QLineEdit, EditRazdel)
TOME_MAIN_CONTROL(QLabel, LabelPorog)
TOME_MAIN_CONTROL(QSpinBox, SpinEditPorog)
TOME_MAIN_CONTROL(QLabel, LabelBookmarks)
TOME_MAIN_CONTROL(QLineEdit, EditBookmarks)
TOME_MAIN_CONTROL(QPushButton, BitBtnGetBookmarks)
TOME_MAIN_CONTROL(QLabel, LabelSleepDel)
TOME_MAIN_CONTROL(QSpinBox, SpinEditSleepDel)
// Help tab
TOME_MAIN_CONTROL(QLabel, LabelAbout)
TOME_MAIN_CONTROL(QTextBrowser, WBHelp)
// Restore tab
TOME_MAIN_CONTROL(QGroupBox, GroupBoxRest)
TOME_MAIN_CONTROL(QListWidget, ListBoxRest)
TOME_MAIN_CONTROL(QPushButton, ButtonRestore)
TOME_MAIN_CONTROL(QPushButton, ButtonView)
TOME_MAIN_CONTROL(QPushButton, ButtonClearListRestore)
TOME_MAIN_CONTROL(QLabel, LabelNote)
TOME_MAIN_CONTROL(QLabel, LabelFrom)
TOME_MAIN_CONTROL(QLabel, LabelTo)
TOME_MAIN_CONTROL(QLineEdit, EditFrom)
TOME_MAIN_CONTROL(QLineEdit, EditTo)
// ISBN tab
TOME_MAIN_CONTROL(QGroupBox, GBoxNBazaISBN)
TOME_MAIN_CONTROL(QLineEdit, EditNBazaISBN)
TOME_MAIN_CONTROL(QPushButton, ButtonGetNBazaISBN)
TOME_MAIN_CONTROL(QPushButton, ButtonLoadInMem)
TOME_MAIN_CONTROL(QLabel, LabelLog)
TOME_MAIN_CONTROL(QGroupBox, GroupBoxPoiskISBN)
TOME_MAIN_CONTROL(QLineEdit, EditPoisk)
TOME_MAIN_CONTROL(QPushButton, ButtonPoiskIsbn)
TOME_MAIN_CONTROL(IsbnFoundList, MemoPoiskISBN)
#undef TOME_MAIN_CONTROL

// The data that LBFiles, ListBoxRest and ListBoxBazDir show.
inline DocumentList &Documents(const TFormTomesifter *w) { return w->Browse->Documents(); }
// A reference to the live journal, not a copy, so a test's changes reach the window's own data.
// The const on the window does not prevent this, as it does not extend to what Release points to.
inline RestoreList &Journal(const TFormTomesifter *w) { return w->Release->Journal(); }
// The function and the window's member share a name; the member is a pointer and must be set
// before this is called.
inline RootFolders &Roots(const TFormTomesifter *w) { return *w->Roots; }
// The document list becomes these entries (texts whose UTF-8 are their bytes).
inline void ListDocuments(const TFormTomesifter *w, const QStringList &entries) {
    // The whole list is built first and handed over in one Reset, in the order of entries; an
    // empty entries passes on an empty list.
    QList<LineList::Line> lines;
    for (const QString &e : entries)
        lines.append(LineList::Line{e, QByteArray()});
    Documents(w).Reset(lines);
}
