// The files an import reads: the files named, and the *.xml files of the folders named, found
// recursively, each read whole within the size a note can have.
#pragma once

#include <string>
#include <vector>

namespace retidos::app {

// The files, in the order given and, within a folder, by path. Raises UsageError naming an
// argument that is neither a file nor a folder.
std::vector<std::string> NoteFiles(const std::vector<std::string>& arguments);

// The file's bytes. Raises Exception (without the file's name) when it cannot be read or is
// larger than kMaxNfseBytes; a larger file is never read.
std::string ReadNoteFile(const std::string& path);

// The SHA-256 of the bytes, in lower-case hexadecimal.
std::string Sha256Hex(const std::string& bytes);

}  // namespace retidos::app
