/*
 * Makes the program's secondary windows as children of the main window and stores each in its
 * global pointer, through which menus and other windows reach it. Qt deletes them with their
 * parent, so nothing here deletes them. ForgetProgramWindows only sets pointers to null, and has
 * to run while the main window still exists, so that later code finds null instead of a deleted
 * window.
 */
#include "mainwindow/ui/ProgramWindows.h"

#include "core/ui/Notes.h"
#include "core/ui/SoftwareUpdates.h"
#include "devices/ui/DeviceOptionForms.h"
#include "timing/ui/DisplayWindows.h"
#include "devices/ui/InputMapping.h"
#include "devices/ui/LogSerialOutput.h"
#include "devices/ui/TimingLogForm.h"
#include "devices/ui/TimingTest.h"
#include "devices/ui/USBTimy.h"
#include "mainwindow/ui/BlockEdit.h"
#include "mainwindow/ui/EditComp.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/Move.h"
#include "mainwindow/ui/TimeEntry.h"
#include "online/ui/About.h"

void CreateProgramWindows(TMainForm* owner) {
  EditCompForm = new TEditCompForm(owner);
  AboutBox = new TAboutBox(owner);
  TimingTestForm = new TTimingTestForm(owner);
  USBTimyForm = new TUSBTimyForm(owner);
  SummitSRT1000Form = new TSummitSRT1000Form(owner);
  TIMY3GuideForm = new TTIMY3GuideForm(owner);
  InstallInputMappingHook();
  TimingLogForm = new TTimingLogForm(owner);
  BlockEditForm = new TBlockEditForm(owner);
  TimeEntryForm = new TTimeEntryForm(owner);
  MoveForm = new TMoveForm(owner);
  LogSerialOutputForm = new TLogSerialOutputForm(owner);
  SoftwareUpdatesForm = new TSoftwareUpdatesForm(owner);
  NotesForm = new TNotesForm(owner);
  CreateDisplayWindows(owner);
}

void ForgetProgramWindows() {
  // MoveForm and TimeEntryForm need no line here: their own destructors clear them.
  AboutBox = nullptr;
  TimingTestForm = nullptr;
  USBTimyForm = nullptr;
  SummitSRT1000Form = nullptr;
  TIMY3GuideForm = nullptr;
  TimingLogForm = nullptr;
  LogSerialOutputForm = nullptr;
  SoftwareUpdatesForm = nullptr;
  NotesForm = nullptr;
  ForgetDisplayWindows();
}
