// Captions and registration numbers as the report prints them.
#include <array>
#include <string_view>

#include "host/data_services.h"
#include "platform/rtl/fault_injection.h"

namespace {

struct RegistrationKind {
  const char* Name;
  std::string_view Mask;  // "9" stands for one digit
};

// Indexed by the numeric value of TzTipoInscrFederal, so the order must follow that enum. The
// masks take 14, 11, 12 and 14 digits.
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

std::string Masked(std::string_view mask, std::string_view digits) {
  std::string text;
  size_t next = 0;
  // Needs at least as many digits as the mask has slots, which the caller checks first. With the
  // CPF mask, "12345678901" becomes "123.456.789-01".
  for (const char c : mask) text += c == '9' ? digits[next++] : c;
  return text;
}

}  // namespace

std::string CriarTextoItemEstab(TzClientDataSet& dataset, bool) {
  fault::Checkpoint("CriarTextoItemEstab");
  std::string caption = dataset.FieldByName("CODIGOESTAB").AsString() + " - " +
                        dataset.FieldByName("NOMEESTAB").AsString();
  const std::string nickname = dataset.FieldByName("APELIDOESTAB").AsString();
  // A nickname of blanks alone is left out; otherwise the caption reads like "3 - Name
  // (Nickname)".
  if (!Trim(nickname).empty()) caption += " (" + nickname + ")";
  return caption;
}

std::string FormatarInscrFederal(TzTipoInscrFederal kind, const std::string& number,
                                 bool withKind) {
  fault::Checkpoint("FormatarInscrFederal");
  const auto index = static_cast<size_t>(kind);
  // A kind without a mask returns the number as stored, only trimmed.
  if (index >= kKinds.size()) return Trim(number);
  const RegistrationKind& known = kKinds[index];
  // Drops stored punctuation, so numbers saved with or without it print alike.
  const std::string digits = DigitsOf(number);
  // A number of the wrong length, or an empty one, is not forced into the mask and keeps its own
  // punctuation.
  if (digits.size() != DigitSlots(known.Mask)) return Trim(number);
  const std::string formatted = Masked(known.Mask, digits);
  return withKind ? std::string(known.Name) + ": " + formatted : formatted;
}

std::string FormatarInscricaoEstadual(const std::string& number) {
  fault::Checkpoint("FormatarInscricaoEstadual");
  return Trim(number);
}
