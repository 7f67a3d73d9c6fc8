// A PostgreSQL URI and what of it may be shown: the URI without its password, and any text that
// libpq or the server produced with the password blanked out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/export.h"

class HOST_API PgUri {
 public:
  explicit PgUri(std::string uri);

  const std::string& Full() const { return full_; }
  // The URI with the password of its user part and any "password=" query option removed.
  const std::string& Public() const { return public_; }
  // The text with the full URI replaced by the public one and every occurrence of the password
  // (as written and percent-decoded) replaced by "***".
  std::string Scrub(std::string text) const;

 private:
  std::string full_;
  std::string public_;
  std::vector<std::string> secrets_;
};
