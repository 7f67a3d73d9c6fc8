#include "app/import/note_files.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/import/nfse_document.h"
#include "retidos/command/errors.h"
#include "retidos/command/hex_text.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace fs = std::filesystem;

namespace {

bool IsXmlName(const fs::path& path) {
  std::string suffix = path.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold for non-ASCII bytes.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".xml";
}

constexpr uintmax_t kMegabyte = 1024 * 1024;

// "4,2 MB": megabytes to the tenth below; "200 MB" when whole.
std::string Megabytes(uintmax_t bytes) {
  const uintmax_t tenths = bytes * 10 / kMegabyte;
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "," + std::to_string(tenths % 10) : "") +
         " MB";
}

// Why a note's file is refused by its size: "arquivo de 4,2 MB, maior que o limite de 4 MB de uma
// NFS-e"; in bytes when the megabytes would read as the limit itself.
std::string TooLarge(uintmax_t size) {
  const std::string limit = Megabytes(kMaxNfseBytes);
  if (Megabytes(size) == limit) {
    return "arquivo de " + std::to_string(size) + " bytes, maior que o limite de " + limit + " (" +
           std::to_string(kMaxNfseBytes) + " bytes) de uma NFS-e";
  }
  return "arquivo de " + Megabytes(size) + ", maior que o limite de " + limit + " de uma NFS-e";
}

// What a path given as a note is, when it is not a file of its own: a note is read whole, and a
// FIFO, a device or a socket never ends or is no file at all.
std::optional<std::string> NotAFile(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::fifo:
      return "um FIFO (pipe nomeado)";
    case fs::file_type::character:
    case fs::file_type::block:
      return "um dispositivo";
    case fs::file_type::socket:
      return "um soquete";
    case fs::file_type::directory:
      return "uma pasta";
    default:
      return "algo que não é um arquivo comum";
  }
}

// The cause of a failed read, in our words.
std::string ReadFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permissão negada";
    case ENOENT:
      return "o arquivo não existe mais";
    case EIO:
      return "erro de entrada e saída do disco";
    default:
      return "erro " + std::to_string(error) + " do sistema";
  }
}

std::vector<std::string> XmlFilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsXmlName(entry.path())) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes repeated runs take the files in the
  // same sequence.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<std::string> NoteFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    // With an error_code the two checks return false instead of throwing, so a path that cannot be
    // examined ends in the UsageError below.
    std::error_code error;
    if (fs::is_directory(argument, error)) {
      const std::vector<std::string> found = XmlFilesUnder(argument);
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::exists(argument, error)) {
      // A file named outright is taken whatever its extension, and one reached by two arguments is
      // listed twice.
      files.push_back(argument);
    } else {
      throw host::UsageError("Arquivo ou pasta não encontrado: " + host::Echoed(argument) + ".");
    }
  }
  return files;
}

std::string ReadNoteFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) throw Exception("não foi possível ler o arquivo: " + ReadFailure(error.value()));
  if (const std::optional<std::string> what = NotAFile(status.type())) {
    throw Exception("não é um arquivo comum, e sim " + *what);
  }
  const auto size = fs::file_size(path, error);
  if (error) throw Exception("não foi possível ler o arquivo: " + ReadFailure(error.value()));
  if (size > kMaxNfseBytes) throw Exception(TooLarge(size));
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    throw Exception("não foi possível ler o arquivo: " + ReadFailure(errno != 0 ? errno : EIO));
  }
  return bytes;
}

std::string Sha256Hex(const std::string& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw Exception("não foi possível calcular o SHA-256 do arquivo");
  }
  return host::LowerHex({reinterpret_cast<const char*>(digest.data()), length});
}

}  // namespace retidos::app
