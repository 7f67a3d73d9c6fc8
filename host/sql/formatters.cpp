// Captions and registration numbers as the report prints them.
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "host/rtl/fault_injection.h"
#include "retidos/command/check_digits.h"
#include "retidos/plugin/data_services.h"

namespace fault = retidos::host::fault;

namespace {

struct RegistrationKind {
  const char* Name;
  std::string_view Mask;  // "9" stands for one character of the number
};

constexpr std::array<RegistrationKind, 4> kKinds = {{
    {"CNPJ", "99.999.999/9999-99"},
    {"CPF", "999.999.999-99"},
    {"CEI", "99.999.99999/99"},
    {"CAEPF", "999.999.999/999-99"},
}};

std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

size_t DigitSlots(std::string_view mask) {
  size_t slots = 0;
  for (const char c : mask) slots += c == '9' ? 1 : 0;
  return slots;
}

std::string Masked(std::string_view mask, std::string_view characters) {
  std::string text;
  size_t next = 0;
  for (const char c : mask) text += c == '9' ? characters[next++] : c;
  return text;
}

bool HasLetter(std::string_view key) {
  return std::any_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Whether a text holds nothing but letters, digits, blanks and the marks of a mask.
bool OnlyRegistrationCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '/' || c == '-' ||
           c == ' ';
  });
}

// The characters the kind's mask takes from the number, or the empty text when they do not fit
// it: its digits, or, for a CNPJ, the 14 letters and digits of an alphanumeric CNPJ (12 letters
// or digits and two digits, written with nothing else, so that a name or a note does not pass
// for a number). The check digits are not asked for: a wrong number prints as it is, masked.
std::string MaskedCharacters(TzTipoInscrFederal kind, std::string_view mask,
                             std::string_view number) {
  const std::string digits = DigitsOf(number);
  if (digits.size() == DigitSlots(mask)) return digits;
  if (kind != TzTipoInscrFederal::tifCNPJ || !OnlyRegistrationCharacters(number)) return {};
  const std::string characters = retidos::host::RegistrationKey(number);
  const bool form = characters.size() == DigitSlots(mask) &&
                    DigitsOf(characters.substr(characters.size() - 2)).size() == 2;
  return HasLetter(characters) && form ? characters : std::string();
}

}  // namespace

std::string CriarTextoItemEstab(TzClientDataSet& dataset, bool) {
  fault::Checkpoint("CriarTextoItemEstab");
  std::string caption = dataset.FieldByName("CODIGOESTAB").AsString() + " - " +
                        dataset.FieldByName("NOMEESTAB").AsString();
  const std::string nickname = dataset.FieldByName("APELIDOESTAB").AsString();
  if (!Trim(nickname).empty()) caption += " (" + nickname + ")";
  return caption;
}

std::string FormatarInscrFederal(TzTipoInscrFederal kind, const std::string& number,
                                 bool withKind) {
  fault::Checkpoint("FormatarInscrFederal");
  const auto index = static_cast<size_t>(kind);
  if (index >= kKinds.size()) return Trim(number);
  const RegistrationKind& known = kKinds[index];
  const std::string characters = MaskedCharacters(kind, known.Mask, number);
  if (characters.empty()) return Trim(number);
  const std::string formatted = Masked(known.Mask, characters);
  return withKind ? std::string(known.Name) + ": " + formatted : formatted;
}

std::string FormatarInscricaoEstadual(const std::string& number) {
  fault::Checkpoint("FormatarInscricaoEstadual");
  return Trim(number);
}
