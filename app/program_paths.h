// Where the command finds the plug-in, the report layout and the page: beside itself in the
// build folder, or, once installed, in lib/retidos/ and share/retidos/ of its prefix.
#pragma once

#include <string>

// The command's own file.
std::string ProgramPath();
// The plug-in built beside the command, or installed in lib/retidos/.
std::string DefaultPluginPath();
// The layout of the report, in layouts/ beside the command or in share/retidos/layouts/.
std::string LayoutPath();
// The folder of serve's page, page/ beside the command or share/retidos/page/.
std::string PageFolder();
// The shipped DARF codes of retidos importar, nfse/codigos-darf.txt beside the command or
// share/retidos/nfse/codigos-darf.txt.
std::string DarfCodesPath();
