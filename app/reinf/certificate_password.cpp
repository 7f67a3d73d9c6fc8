/*
 * Takes the password from the first line of a file or stream and turns a missing or empty line
 * into a UsageError.
 */
#include "app/reinf/certificate_password.h"

#include <fstream>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app::reinf {

namespace {

// A line ended by "\r\n" keeps its "\r" after getline, and the password would then not match:
// "abc\r" becomes "abc". A line of "\r" alone counts as empty. Spaces are kept.
bool ReadFirstLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return !line.empty();
}

}  // namespace

std::string PasswordFromFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !ReadFirstLine(in, line)) {
    throw host::UsageError("O arquivo da senha " + host::Echoed(path) +
                           " não pôde ser lido ou está vazio.");
  }
  return line;
}

std::string PasswordFromStream(std::istream& in) {
  std::string line;
  if (!ReadFirstLine(in, line)) {
    throw host::UsageError(
        "Informe a senha do certificado na primeira linha da entrada padrão ou use "
        "--senha-arquivo.");
  }
  return line;
}

}  // namespace retidos::app::reinf
