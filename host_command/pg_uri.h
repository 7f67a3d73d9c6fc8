// A PostgreSQL URI and its public description: what of it may be shown to the user.
#pragma once

#include <string>

#include "host/export.h"

class HOST_API PgUri {
 public:
  // Reads the URI with libpq's own parser. Raises Exception when libpq cannot read it; the
  // message then shows the URI without its user information, never the password.
  explicit PgUri(std::string uri);

  const std::string& Full() const { return full_; }
  // "postgresql://user@host:port/database", built from the parts libpq read (any part that the
  // URI leaves out is left out); never the password, nor any other option.
  const std::string& Public() const { return public_; }

 private:
  std::string full_;
  std::string public_;
};
