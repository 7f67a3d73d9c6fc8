// A run written as a folder (--output PASTA/): one PDF per page numbering group and the
// folder's indice.csv, as the layout's "split" declares them (SplitDeclaration).
#pragma once

#include <string>

#include "host/engine/report_impl.h"

namespace retidos::host {

// Records the values the layout's split names and lists the current numbering group by, as the
// report fields hold them now; nothing when the layout declares no split.
void CloseNumberingGroup(TzrwReport::Impl& report);

// Raises OutputError when the report's layout declares no split: it cannot be a folder.
void CheckFolderReport(const Layout& layout);

// Writes each group's PDF and the index into a hidden folder beside the output first, and moves
// them all into the folder at the end (making it when it is not there): none when any fails.
// Raises OutputError naming the file or folder at fault.
void WriteFolder(const TzrwReport::Impl& report, const std::string& folder);

}  // namespace retidos::host
