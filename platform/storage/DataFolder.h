#pragma once
#include <string>

// The per-user folder for the store and the analytics log: $XDG_DATA_HOME/basedefence, else
// ~/.local/share/basedefence. Empty when neither variable names a folder. Not created here:
// the store and the log make it when they open a file in it.
std::string UserDataFolder();

// The folder of the running program's binary; empty where the system does not tell.
std::string ProgramFolder();

// Makes the folder that will hold `file` (and its parents); false with `error` set when it
// cannot be made.
bool MakeParentFolder(const std::string& file, std::string& error);
