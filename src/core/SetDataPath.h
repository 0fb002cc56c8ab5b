#pragma once
// The data folder: where the program keeps its files, chosen per user and
// remembered in the settings store as "Data Folder". The stored value may
// hold the placeholder "<my documents>" for the user's documents folder, so
// that it survives a move of that folder.
//
// Errors of this unit go to the program error log as "SetDataPath".

#include <QString>

// The user's documents folder; empty when it cannot be found.
extern QString MyDocumentsPath;
// The data folder as a full path. Built from the default it ends with a
// separator; read from the store it is used as stored. Join names to it
// with JoinPath, never by gluing text.
extern QString DataFolder;
// Where Defaults.xml and the working files live; starts as DataFolder and
// follows a race saved with Save As into another folder.
extern QString CurrentDataFolder;

inline constexpr const char* kDataFolderSetting = "Data Folder";
inline constexpr const char* kMyDocumentsPlaceholder = "<my documents>";
// The stored value of a first start.
inline constexpr const char* kDefaultDataFolderText = "<my documents>/Kestrune/Norrvik";

void InitMyDocumentsPath();
// Text with the first "<my documents>" (this exact case) replaced by
// MyDocumentsPath.
QString ExpandMyDocuments(const QString& Text);
// Path := the stored value, expanded; True when it is not empty. Shows
// "Error reading from registry" when the store cannot be read.
bool ReadDataFolder(QString& Path);
// Stores Path unexpanded and creates the expanded folder when the documents
// folder is known. Shows "Error writing to registry" when the store cannot
// be written.
void WriteDataFolder(const QString& Path);
// Once at start-up, before any folder is used: finds the data folder and
// writes the default on a first start.
void InitDataPath();

// The options dialog's change of the data folder, after the operator has
// confirmed it: carries Defaults.xml over to the new folder, switches
// DataFolder at once and stores the folder with the documents placeholder.
// CurrentDataFolder stays until the program is restarted.
void ChangeDataFolder(const QString& NewFolder);

// A named folder or file inside the data folder ("Backups",
// "Import Settings", "Export Settings", ...).
QString DataSubFolder(const QString& Name);
