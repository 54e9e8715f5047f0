/*
 * Gives tests typed access to the widgets of a TFormNewBook. Each generated function takes a
 * dialog and looks one child widget up by its object name through Child, anew at every call.
 * Nothing is stored here, so the functions can be called in any order and for any dialog instance.
 */
#pragma once
// The New-book dialog's controls, found by their names as a user's tools would.
#include "newbook/UnitNewBook.h"
#include "../common/Child.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

// The function's own name is also the object name searched for: #Name turns EditPoiskQ into
// "EditPoiskQ". Renaming a widget in the dialog therefore means renaming its line below too.
#define TOME_NEWBOOK_CONTROL(Type, Name) \
    inline Type *Name(const TFormNewBook *dialog) { return Child<Type>(dialog, #Name); }
TOME_NEWBOOK_CONTROL(QToolButton, SpeedButtonDir)
TOME_NEWBOOK_CONTROL(QListWidget, LBDirBibl)
TOME_NEWBOOK_CONTROL(QListWidget, LBProposals)
TOME_NEWBOOK_CONTROL(QLineEdit, EditPoiskQ)
TOME_NEWBOOK_CONTROL(QLabel, LabelBytes)
TOME_NEWBOOK_CONTROL(QListView, LBDirBook)
TOME_NEWBOOK_CONTROL(QListWidget, LBFileInDirBook)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonFromClip)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonFromDir)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonPreobr)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonFromName)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonFuzzyCStr)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonOldName)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonSearching)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonAddNewBookmarks)
TOME_NEWBOOK_CONTROL(QCheckBox, CBFiltrOnPoisk)
TOME_NEWBOOK_CONTROL(QCheckBox, CheckBoxProzrach)
TOME_NEWBOOK_CONTROL(QSlider, TrackBarProzrach)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonHelp)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonOk)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonOkAndCNameFile)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonExit)
TOME_NEWBOOK_CONTROL(QProgressBar, ProgressBarPoisk)
TOME_NEWBOOK_CONTROL(QPushButton, ButtonStopPoisk)
#undef TOME_NEWBOOK_CONTROL
