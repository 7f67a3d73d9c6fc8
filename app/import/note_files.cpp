#include "app/import/note_files.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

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
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".xml";
}

std::vector<std::string> XmlFilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsXmlName(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<std::string> NoteFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    std::error_code error;
    if (fs::is_directory(argument, error)) {
      const std::vector<std::string> found = XmlFilesUnder(argument);
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::exists(argument, error)) {
      files.push_back(argument);
    } else {
      throw host::UsageError("Arquivo ou pasta não encontrado: " + host::Echoed(argument) + ".");
    }
  }
  return files;
}

std::string ReadNoteFile(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) throw Exception("não foi possível ler o arquivo: " + error.message());
  if (size > kMaxNfseBytes) {
    throw Exception("arquivo de " + std::to_string(size / (1024 * 1024)) +
                    " MB, maior que o limite de " + std::to_string(kMaxNfseBytes / (1024 * 1024)) +
                    " MB de uma NFS-e");
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    throw Exception(std::string("não foi possível ler o arquivo: ") + std::strerror(errno));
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
