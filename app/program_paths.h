// Where the command finds the plug-in, the report layout, the page, the mapping files of the
// import and the EFD-Reinf schemas: beside itself in the build folder, or, once installed, in
// lib/retidos/ and share/retidos/ of its prefix.
#pragma once

#include <string>

namespace retidos::app {

// The command's own file.
std::string ProgramPath();
// The file at beside, relative to the command's folder, when it is there (the build folder);
// else the installed one at installed, relative to the prefix above the command's bin/.
std::string InstalledFile(const std::string& beside, const std::string& installed);
// The folder of serve's page, page/ beside the command or share/retidos/page/.
std::string PageFolder();
// The shipped DARF codes of retidos importar, nfse/codigos-darf.txt beside the command or
// share/retidos/nfse/codigos-darf.txt.
std::string DarfCodesPath();
// The shipped naturezas de rendimento of retidos importar, reinf/naturezas.txt beside the command
// or share/retidos/reinf/naturezas.txt.
std::string ReinfNaturesPath();
// The Receita's EFD-Reinf schema files of retidos reinf, reinf/xsd/ beside the command or
// share/retidos/reinf/xsd/.
std::string ReinfSchemaFolder();

}  // namespace retidos::app
