#include "host_command/pg_uri.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

void ReplaceAll(std::string& text, const std::string& from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Removes ":password" from the user part of the authority; returns the password as written.
std::string CutUserPassword(std::string& uri) {
  const size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return {};
  const size_t start = scheme + 3;
  const size_t end = uri.find_first_of("/?", start);
  const size_t at = uri.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
  if (at == std::string::npos || at < start) return {};
  const size_t colon = uri.find(':', start);
  if (colon == std::string::npos || colon > at) return {};
  std::string password = uri.substr(colon + 1, at - colon - 1);
  uri.erase(colon, at - colon);
  return password;
}

// Removes every "password=..." option of the query part; returns their values as written.
std::vector<std::string> CutQueryPasswords(std::string& uri) {
  std::vector<std::string> passwords;
  const size_t query = uri.find('?');
  if (query == std::string::npos) return passwords;
  std::string kept;
  size_t at = query + 1;
  while (at <= uri.size()) {
    size_t end = uri.find('&', at);
    if (end == std::string::npos) end = uri.size();
    const std::string option = uri.substr(at, end - at);
    if (option.starts_with("password=")) {
      passwords.push_back(option.substr(9));
    } else if (!option.empty()) {
      if (!kept.empty()) kept += '&';
      kept += option;
    }
    at = end + 1;
  }
  uri.erase(query);
  if (!kept.empty()) uri += "?" + kept;
  return passwords;
}

}  // namespace

PgUri::PgUri(std::string uri) : full_(std::move(uri)), public_(full_) {
  std::vector<std::string> written = CutQueryPasswords(public_);
  written.push_back(CutUserPassword(public_));
  for (const std::string& password : written) {
    if (password.empty()) continue;
    secrets_.push_back(password);
    secrets_.push_back(PercentDecoded(password));
  }
}

std::string PgUri::Scrub(std::string text) const {
  ReplaceAll(text, full_, public_);
  for (const std::string& secret : secrets_) ReplaceAll(text, secret, "***");
  return text;
}
