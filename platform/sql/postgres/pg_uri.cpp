/*
 * Parses a database URI with libpq and derives from it the text that messages may show, built only
 * from user, host, port and database name. The full URI is kept beside it. A URI that libpq
 * rejects raises Exception with a shortened form.
 */
#include "host_command/pg_uri.h"

#include <libpq-fe.h>

#include <map>
#include <memory>

#include "host/rtl.h"

namespace {

struct FreeOptions {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// The URI without its user information (between "://" and the authority's last "@") and
// without its query: what a URI that libpq could not read may show.
std::string WithoutUserInformation(const std::string& uri) {
  const size_t scheme = uri.find("://");
  // Without a scheme the user information cannot be located, so none of the text is shown.
  if (scheme == std::string::npos) return "postgresql://";
  const size_t start = scheme + 3;
  const std::string rest = uri.substr(0, uri.find('?', start));
  const size_t path = rest.find('/', start);
  const size_t at = rest.rfind('@', path == std::string::npos ? std::string::npos : path - 1);
  if (at == std::string::npos || at < start) return rest;
  return rest.substr(0, start) + rest.substr(at + 1);
}

// The options libpq read from the URI, by keyword; only those the URI gives.
std::map<std::string, std::string> ParsedOptions(const std::string& uri) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, FreeOptions> options(
      PQconninfoParse(uri.c_str(), &error));
  if (!options) {
    PQfreemem(error);
    throw Exception("URI de banco de dados inválida: " + WithoutUserInformation(uri) + ".");
  }
  std::map<std::string, std::string> parsed;
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    // Unset and empty options are skipped, so PublicText sees both as missing.
    if (option->val != nullptr && *option->val != '\0') parsed[option->keyword] = option->val;
  }
  return parsed;
}

std::string PublicText(const std::map<std::string, std::string>& options) {
  const auto part = [&](const char* keyword) {
    const auto found = options.find(keyword);
    return found == options.end() ? std::string() : found->second;
  };
  // The host name is preferred; the numeric address stands in only when there is none.
  const std::string host = part("host").empty() ? part("hostaddr") : part("host");
  std::string text = "postgresql://";
  if (!part("user").empty()) text.append(part("user")).append("@");
  text.append(host);
  if (!part("port").empty()) text.append(":").append(part("port"));
  if (!part("dbname").empty()) text.append("/").append(part("dbname"));
  return text;
}

}  // namespace

// Reads full_ because uri has been moved from by then; this needs full_ declared before public_,
// as members are initialised in declaration order.
PgUri::PgUri(std::string uri) : full_(std::move(uri)), public_(PublicText(ParsedOptions(full_))) {}
