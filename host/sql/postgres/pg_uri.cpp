#include "retidos/command/pg_uri.h"

#include <libpq-fe.h>

#include <cctype>
#include <map>
#include <memory>
#include <string_view>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

struct FreeOptions {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// The scheme as libpq knows it, in small letters (libpq reads "POSTGRESQL://" as no URI at all).
std::string Scheme(const std::string& uri) {
  std::string scheme = uri.substr(0, uri.find("://") + 3);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

std::string WithSchemeInSmallLetters(const std::string& uri) {
  return Scheme(uri) + uri.substr(uri.find("://") + 3);
}

// The user information as written: between "://" and the URI's last "@". A password's reserved
// character ends it early for libpq, which then reads the rest of the password as host, port or
// database name.
bool HasUnencodedUserPart(const std::string& uri) {
  const size_t start = uri.find("://") + 3;
  const size_t at = uri.rfind('@');
  if (at == std::string::npos || at < start) return false;
  const std::string user = uri.substr(start, at - start);
  const size_t colon = user.find(':');
  return user.find_first_of("/?#@") != std::string::npos ||
         (colon != std::string::npos && user.find(':', colon + 1) != std::string::npos);
}

using Options = std::unique_ptr<PQconninfoOption, FreeOptions>;

// libpq's reading of the URI; null when it cannot read it (its message, which may quote a part
// of the URI, is dropped).
Options Parse(const std::string& uri) {
  char* error = nullptr;
  Options options(PQconninfoParse(WithSchemeInSmallLetters(uri).c_str(), &error));
  PQfreemem(error);
  return options;
}

// Whether every port libpq read is a number. One that is not is most often a password written
// without its user's "@" ("postgresql://u:senha" reads "senha" as the port), which libpq would
// quote when connecting.
bool PortsAreNumbers(const Options& options) {
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) != "port" || option->val == nullptr) continue;
    for (const char c : std::string_view(option->val)) {
      if (c != ',' && (c < '0' || c > '9')) return false;
    }
  }
  return true;
}

// The options libpq read from the URI, by keyword; only those the URI gives.
std::map<std::string, std::string> ParsedOptions(const std::string& uri) {
  if (const std::string refusal = UriRefusal(uri); !refusal.empty()) throw Exception(refusal);
  const Options options = Parse(uri);
  std::map<std::string, std::string> parsed;
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (option->val != nullptr && *option->val != '\0') parsed[option->keyword] = option->val;
  }
  return parsed;
}

std::string PublicText(const std::map<std::string, std::string>& options) {
  const auto part = [&](const char* keyword) {
    const auto found = options.find(keyword);
    return found == options.end() ? std::string() : found->second;
  };
  const std::string host = part("host").empty() ? part("hostaddr") : part("host");
  std::string text = "postgresql://";
  if (!part("user").empty()) text.append(part("user")).append("@");
  text.append(host);
  if (!part("port").empty()) text.append(":").append(part("port"));
  if (!part("dbname").empty()) text.append("/").append(part("dbname"));
  return text;
}

}  // namespace

std::string UriRefusal(const std::string& uri) {
  if (HasUnencodedUserPart(uri)) {
    return "URI de banco de dados inválida (" + Scheme(uri) +
           "): o usuário ou a senha tem um caractere reservado (/ @ : ? #); escreva-o codificado "
           "com %, por exemplo / como %2F e @ como %40.";
  }
  const Options options = Parse(uri);
  if (!options) {
    return "URI de banco de dados inválida (" + Scheme(uri) +
           "): confira a sintaxe; no usuário e na senha, / @ : ? # e % se escrevem "
           "codificados, como %2F %40 %3A %3F %23 e %25.";
  }
  if (!PortsAreNumbers(options)) {
    return "URI de banco de dados inválida (" + Scheme(uri) +
           "): a porta não é um número; a senha vem depois do usuário e antes de @, como em "
           "postgresql://usuário:senha@servidor:5432/banco.";
  }
  return {};
}

PgUri::PgUri(const std::string& uri)
    : full_(WithSchemeInSmallLetters(uri)), public_(PublicText(ParsedOptions(full_))) {}

}  // namespace retidos::host
