// Where the command finds what is built beside it: the plug-in and the report layout.
#pragma once

#include <string>

// The plug-in built in the command's folder.
std::string DefaultPluginPath();
// The layout of the report, in the folder layouts/ beside the command.
std::string LayoutPath();
